// The page of several species: each species' survey travels in a block of its own, and one at a
// time is drawn by the web map's script (thDrawSurvey) into a fresh map and strip. The switch
// above the map draws the species chosen where the view stands, so the same street can be
// compared species by species.
(function () {
  'use strict';
  const layers = Array.from(document.querySelectorAll('script.th-layer'));
  // On a ramp, each species' ramp follows its block.
  const ramps = Array.from(document.querySelectorAll('script.th-layer-ramp'));
  const shown = document.getElementById('th-survey');
  const bar = document.getElementById('th-species');
  let map = null;
  L.Map.addInitHook(function () {
    map = this;
  });

  function show(k) {
    let view = null;
    if (map) {
      view = {center: map.getCenter(), zoom: map.getZoom()};
      map.remove();
      map = null;
    }
    // A fresh map and strip: the listeners of the species shown before go with the old ones.
    const oldMap = document.getElementById('map');
    const freshMap = document.createElement('div');
    freshMap.id = 'map';
    oldMap.replaceWith(freshMap);
    const oldStrip = document.getElementById('strip');
    oldStrip.replaceWith(oldStrip.cloneNode(true));
    shown.textContent = layers[k].textContent;
    thDrawSurvey();
    if (ramps[k]) thRampLegend(JSON.parse(ramps[k].textContent));
    if (view && map) map.setView(view.center, view.zoom, {animate: false});
    bar.dataset.shown = layers[k].dataset.species;
  }

  layers.forEach((layer, k) => {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'th-species';
    input.value = layer.dataset.species;
    input.checked = k === 0;
    input.addEventListener('change', () => {
      if (input.checked) show(k);
    });
    label.appendChild(input);
    label.appendChild(document.createTextNode(' ' + layer.dataset.species));
    bar.appendChild(label);
  });
  if (layers.length) show(0);
})();
