# The game played in a real window on Xvfb with real input events (xdotool), recorded with
# --record, then replayed headless to the same stack and the same trace (tests/record_window.sh).
# scripts/test installs both tools (scripts/deps.sh).
find_program(PAWFOLIO_XVFB_RUN xvfb-run REQUIRED)
find_program(PAWFOLIO_XDOTOOL xdotool REQUIRED)
set(_rec_dir ${CMAKE_BINARY_DIR}/record-data/window)
add_test(NAME record_window_replays_headless
  COMMAND ${PAWFOLIO_XVFB_RUN} -a -s "-screen 0 1280x800x24"
    sh ${CMAKE_SOURCE_DIR}/tests/record_window.sh $<TARGET_FILE:pawfolio> ${CMAKE_BINARY_DIR}/assets ${_rec_dir})
set_tests_properties(record_window_replays_headless PROPERTIES LABELS record TIMEOUT 600)
