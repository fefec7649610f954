# The scenario runner's own contract: a failing line is named and the exit is non-zero, a
# bad line is named before anything runs, and a screenshot is a real PNG.
set(_drv_scn ${CMAKE_SOURCE_DIR}/tests/scenarios)
set(_drv_data ${CMAKE_BINARY_DIR}/scenario-data)
set(_drv_bin $<TARGET_FILE:pawfolio>)
set(_drv_run "${_drv_bin} --headless --assets '${PAWFOLIO_ASSET_DIR}'")

add_test(NAME driver_failing_expectation_names_its_line
  COMMAND sh -c "d='${_drv_data}/driver_fails'; rm -rf \"$d\"; mkdir -p \"$d\"; \
out=$(${_drv_run} --data-dir \"$d\" --scenario '${_drv_scn}/runner_fails.fail.scn' 2>&1); rc=$?; \
echo \"$out\"; echo \"exit status $rc\"; [ $rc -eq 1 ] && \
echo \"$out\" | grep -q 'runner_fails.fail.scn:5: expected scene Bath_View, running scene is Loading_Screen' && \
! echo \"$out\" | grep -q 'runner_fails.fail.scn:[46]:'")

add_test(NAME driver_bad_line_names_its_line
  COMMAND sh -c "d='${_drv_data}/driver_bad_command'; rm -rf \"$d\"; mkdir -p \"$d\"; \
out=$(${_drv_run} --data-dir \"$d\" --trace \"$d/trace.jsonl\" --scenario '${_drv_scn}/runner_bad_command.bad.scn' 2>&1); rc=$?; \
echo \"$out\"; echo \"exit status $rc\"; [ $rc -eq 2 ] && \
echo \"$out\" | grep -q 'runner_bad_command.bad.scn:4: unknown command jump' && [ ! -s \"$d/trace.jsonl\" ]")

add_test(NAME driver_screenshot_writes_a_png
  COMMAND sh -c "d='${_drv_data}/driver_screenshot'; rm -rf \"$d\"; mkdir -p \"$d\" && cd \"$d\" && \
${_drv_run} --data-dir \"$d\" --scenario '${_drv_scn}/runner_screenshot.scn' && \
[ \"$(head -c 8 runner_screenshot.png | od -An -tx1 | tr -d ' \\n')\" = 89504e470d0a1a0a ]")

add_test(NAME driver_trace_file_has_one_object_a_line
  COMMAND sh -c "d='${_drv_data}/driver_trace'; rm -rf \"$d\"; mkdir -p \"$d\" && \
${_drv_run} --data-dir \"$d\" --trace \"$d/trace.jsonl\" --scenario '${_drv_scn}/runner_basics.scn' >/dev/null 2>&1 && \
[ -s \"$d/trace.jsonl\" ] && ! grep -Ev '^\\{\"type\":\"[a-z-]+\",\"t\":[0-9.e-]+(,.*)?\\}$' \"$d/trace.jsonl\" && \
grep -q '\"type\":\"scene\",\"t\":[0-9.]*,\"op\":\"replace\",\"name\":\"MainScreen\",\"transition\":\"fade\",\"duration\":1' \"$d/trace.jsonl\"")

add_test(NAME driver_usage_errors_exit_2
  COMMAND sh -c "${_drv_bin} --headless; [ $? -eq 2 ] || exit 1; ${_drv_bin} --headless --monkey x; [ $? -eq 2 ] || exit 1; \
${_drv_bin} --window 0x5 --headless --scenario /dev/null; [ $? -eq 2 ] || exit 1; \
${_drv_bin} --headless --scenario /dev/null --start-scene LevelScreen; [ $? -eq 2 ] || exit 1; \
${_drv_bin} --headless --monkey 1 --seed 1 --start-scene LevelScreen --all-scenes; [ $? -eq 2 ] || exit 1; \
${_drv_bin} --headless --monkey 10 --seed 1 --start-scene NoSuchScene; [ $? -eq 2 ] || exit 1; \
d='${_drv_data}/usage'; rm -rf \"$d\"; mkdir -p \"$d/dir\" && : > \"$d/empty.scn\" && \
${_drv_bin} --headless --scenario \"$d/empty.scn\"; [ $? -eq 0 ] || exit 1")

# Scenario files that are not scripts: a directory, a device that never ends, one that is
# empty forever, a line of 50 MB. Each is a usage error said in one short line, never a crash.
add_test(NAME driver_scenario_that_is_no_script_is_a_usage_error
  COMMAND sh -c "d='${_drv_data}/noscript'; rm -rf \"$d\"; mkdir -p \"$d/dir\" && \
printf '%050000000d' 0 > \"$d/long.scn\" && printf 'wait 1\\nx%03000000d\\n' 0 > \"$d/line.scn\" && \
for f in \"$d/dir\" /dev/zero /dev/null \"$d/long.scn\" \"$d/line.scn\"; do \
  ${_drv_bin} --headless --scenario \"$f\" 2> \"$d/err\"; rc=$?; \
  echo \"$f: exit $rc, $(wc -l < \"$d/err\") lines, $(wc -c < \"$d/err\") bytes\"; \
  [ $rc -eq 2 ] && [ $(wc -l < \"$d/err\") -eq 1 ] && [ $(wc -c < \"$d/err\") -lt 600 ] || exit 1; \
done")

# What a hostile script prints stays short: a failing expectation on a 1 MB name echoes its
# first bytes and its size, a file of two million bad lines lists twenty and counts the rest.
add_test(NAME driver_long_words_and_junk_files_print_little
  COMMAND sh -c "d='${_drv_data}/driver_little'; rm -rf \"$d\"; mkdir -p \"$d\" && \
{ printf 'start\\nexpect scene '; head -c 1048576 /dev/zero | tr '\\000' A; printf '\\n'; } > \"$d/word.scn\" && \
yes x | head -n 2000000 > \"$d/junk.scn\" && \
${_drv_run} --data-dir \"$d\" --scenario \"$d/word.scn\" 2> \"$d/err\"; rc=$?; \
echo \"word: exit $rc, $(wc -c < \"$d/err\") bytes\"; [ $rc -eq 1 ] && [ $(wc -c < \"$d/err\") -lt 1000 ] && \
grep -q 'word.scn:2: expected scene AAAA*.(1048576 bytes), running scene is Loading_Screen' \"$d/err\" || exit 1; \
${_drv_run} --data-dir \"$d\" --scenario \"$d/junk.scn\" 2> \"$d/err\"; rc=$?; \
echo \"junk: exit $rc, $(wc -l < \"$d/err\") lines\"; tail -1 \"$d/err\"; [ $rc -eq 2 ] && [ $(wc -l < \"$d/err\") -eq 21 ] && \
grep -q 'junk.scn:21: 1999980 more bad lines from here on' \"$d/err\"")

# --epoch pins the wall clock for the whole run; a bad value is a usage error.
add_test(NAME driver_epoch_pins_the_wall_clock
  COMMAND sh -c "d='${_drv_data}/driver_epoch'; rm -rf \"$d\"; mkdir -p \"$d\" && \
printf 'expect clock 5000\\nstart\\nwait 1\\nexpect clock 5001\\n' > \"$d/clock.scn\" && \
${_drv_run} --data-dir \"$d\" --epoch 5000 --scenario \"$d/clock.scn\" || exit 1; \
${_drv_run} --data-dir \"$d\" --epoch 4000 --scenario \"$d/clock.scn\" 2>/dev/null; [ $? -eq 1 ] || exit 1; \
${_drv_bin} --headless --epoch -1 --scenario \"$d/clock.scn\"; [ $? -eq 2 ] || exit 1; \
${_drv_bin} --headless --epoch soon --scenario \"$d/clock.scn\"; [ $? -eq 2 ]")

# Twins where every expectation is wrong: each one is reported by its line, so none of them
# could pass unnoticed behind another that fails.
add_test(NAME driver_every_wrong_check_fails_its_line
  COMMAND sh -c "d='${_drv_data}/driver_every_line'; rm -rf \"$d\"; mkdir -p \"$d\" && \
for f in runner_node_checks.fail.scn runner_rub.fail.scn; do \
  ${_drv_run} --data-dir \"$d\" --scenario '${_drv_scn}/'$f > \"$d/out\" 2>&1; rc=$?; \
  want=$(grep -n '^expect' '${_drv_scn}/'$f | cut -d: -f1 | tr '\\n' ' '); \
  got=$(sed -n 's/^.*'$f':\\([0-9]*\\):.*$/\\1/p' \"$d/out\" | tr '\\n' ' '); \
  echo \"$f: exit $rc, expectations on lines $want, failed lines $got\"; \
  [ $rc -eq 1 ] && [ -n \"$want\" ] && [ \"$want\" = \"$got\" ] || exit 1; \
done")

set_tests_properties(driver_failing_expectation_names_its_line driver_bad_line_names_its_line
  driver_screenshot_writes_a_png driver_trace_file_has_one_object_a_line driver_usage_errors_exit_2
  driver_scenario_that_is_no_script_is_a_usage_error
  driver_epoch_pins_the_wall_clock driver_every_wrong_check_fails_its_line
  driver_long_words_and_junk_files_print_little
  PROPERTIES LABELS driver TIMEOUT 300)

# The README's table of commands and the fuzzer's dictionary are the command table's: a
# command added, renamed or re-documented in code and not in them (or the other way) fails.
add_executable(scenario_docs ${CMAKE_SOURCE_DIR}/tests/tools/scenario_docs.cpp)
target_compile_options(scenario_docs PRIVATE ${PAWFOLIO_WARNINGS})
target_link_libraries(scenario_docs PRIVATE pawfolio_driver)
set_target_properties(scenario_docs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME driver_docs_are_the_command_table COMMAND scenario_docs check ${CMAKE_SOURCE_DIR})
set_tests_properties(driver_docs_are_the_command_table PROPERTIES LABELS driver)
# ... and the check does fail: a README row re-worded, a dictionary word dropped.
add_test(NAME driver_docs_check_fails_on_a_difference
  COMMAND sh -c "d='${_drv_data}/docs'; rm -rf \"$d\"; mkdir -p \"$d/fuzz\" && \
sed 's/^| `wait SECONDS` | time passes/| `wait SECONDS` | time flies/' '${CMAKE_SOURCE_DIR}/README.md' > \"$d/README.md\" && \
cp '${CMAKE_SOURCE_DIR}/fuzz/scenario.dict' \"$d/fuzz/\" && \
$<TARGET_FILE:scenario_docs> check \"$d\" 2> \"$d/err\"; rc=$?; cat \"$d/err\"; [ $rc -eq 1 ] && grep -q 'README.md:[0-9]*: differs' \"$d/err\" || exit 1; \
cp '${CMAKE_SOURCE_DIR}/README.md' \"$d/\" && sed -i '/^\"sound-stopped\"$/d' \"$d/fuzz/scenario.dict\" && \
$<TARGET_FILE:scenario_docs> check \"$d\" 2> \"$d/err\"; rc=$?; cat \"$d/err\"; [ $rc -eq 1 ] && grep -q 'scenario.dict:[0-9]*: differs' \"$d/err\" && \
! grep -q 'README' \"$d/err\"")
set_tests_properties(driver_docs_check_fails_on_a_difference PROPERTIES LABELS driver)
