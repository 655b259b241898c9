# The layers may only link downwards: base <- core <- platform <- app.
# core in particular sees Qt6::Core and base, never Gui or Widgets, so a widget
# include in core fails to compile and a forbidden link fails the configure.

set(TONEBROOK_ALLOWED_base "PkgConfig::LIBXML2;PkgConfig::SODIUM")
set(TONEBROOK_ALLOWED_core "tonebrook_base;Qt6::Core")
set(TONEBROOK_ALLOWED_platform
    "tonebrook_base;tonebrook_core;Qt6::Core;Qt6::Network;Qt6::DBus;Qt6::Gui;PkgConfig::MPV;PkgConfig::CURL;PkgConfig::SODIUM;PkgConfig::TAGLIB;PkgConfig::ALSA;PkgConfig::X11;Threads::Threads")

function(tonebrook_check_layers)
  foreach(layer base core platform)
    get_target_property(libs tonebrook_${layer} LINK_LIBRARIES)
    if(NOT libs)
      continue()
    endif()
    foreach(lib IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(NOT lib IN_LIST TONEBROOK_ALLOWED_${layer})
        message(FATAL_ERROR "layer ${layer} must not link ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()
