// The web map's legend for a continuous ramp, run after the page's own script: the legend it
// drew lists every step of the ramp; here it becomes a bar of the steps' colours, its top at the
// top, with a labelled line at each tick. The page of several species draws it again each time
// the switch draws a species, from that species' own ramp.
function thRampLegend(ramp) {
  'use strict';
  const legend = document.querySelector('.th-legend:not(.th-statistics)');
  if (!legend) return;
  const escaped = (text) => String(text).replace(/[&<>"]/g,
      (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
  const HEIGHT = 200;
  const last = ramp.colours.length - 1;
  const stops = ramp.colours.map((c, step) => c + ' ' + (100 * step / last).toFixed(2) + '%');
  let html = '<div class="th-ramp" style="height:' + HEIGHT + 'px">' +
      '<i class="th-ramp-bar" style="background:linear-gradient(to top,' + stops.join(',') +
      ')"></i>';
  for (const tick of ramp.ticks)
    html += '<span class="th-ramp-tick" style="top:' + ((1 - tick.place) * HEIGHT).toFixed(1) +
        'px">' + escaped(tick.label) + '</span>';
  html += '</div>';
  const heading = legend.querySelector('h4');
  legend.innerHTML = (heading ? heading.outerHTML : '') + html;
}
if (document.getElementById('th-ramp'))
  thRampLegend(JSON.parse(document.getElementById('th-ramp').textContent));
