# Configuring names every Debian package a build lacks at once, instead of stopping at the
# first find_package that fails: call trackhue_missing(PACKAGE) where a find fails, and
# trackhue_report_missing() once at the end.
function(trackhue_missing package)
  set_property(GLOBAL APPEND PROPERTY TRACKHUE_MISSING_PACKAGES ${package})
endfunction()

function(trackhue_report_missing)
  get_property(missing GLOBAL PROPERTY TRACKHUE_MISSING_PACKAGES)
  if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing " " names)
    message(FATAL_ERROR "missing Debian packages: ${names}\n"
                        "install them with: bash packages.sh test (or: apt-get install ${names})")
  endif()
endfunction()
