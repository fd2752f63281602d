# Runs the preview renderer on Mesa's offscreen driver. Pictures are a nicety: a machine that
# cannot render them still builds, and the list shows its buttons without them.
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
# The GL driver keeps allocations for the life of the process; they are not the game's leaks.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(WARNING "scenario previews were not rendered (${result}): ${errors}")
else()
  message(STATUS "${output}")
endif()
file(TOUCH ${OUT}/previews.stamp)
