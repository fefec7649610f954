# Faults: the process killed while the settings are flushed, and a game that starts and plays
# to the room with a broken asset folder, an unwritable data directory or no sound device.
add_executable(flush_killer ${CMAKE_SOURCE_DIR}/tests/tools/flush_killer.cpp)
target_compile_options(flush_killer PRIVATE ${PAWFOLIO_WARNINGS})
target_link_libraries(flush_killer PRIVATE pawfolio_engine)

add_executable(settings_racer ${CMAKE_SOURCE_DIR}/tests/tools/settings_racer.cpp)
target_compile_options(settings_racer PRIVATE ${PAWFOLIO_WARNINGS})
target_link_libraries(settings_racer PRIVATE pawfolio_engine)

find_package(ZLIB REQUIRED)
add_executable(huge_png ${CMAKE_SOURCE_DIR}/tests/tools/huge_png.cpp)
target_compile_options(huge_png PRIVATE ${PAWFOLIO_WARNINGS} -O2)
target_link_libraries(huge_png PRIVATE ZLIB::ZLIB)

set(_flt_data ${CMAKE_BINARY_DIR}/fault-data)
set(_flt_bin $<TARGET_FILE:pawfolio>)
set(_flt_room ${CMAKE_SOURCE_DIR}/tests/faults/play_to_room.scn)

add_test(NAME faults_kill_during_flush
  COMMAND flush_killer ${_flt_data}/kill 300 7)

# A pack with broken files: PNGs that are not images, a JPEG cut short, particle definitions
# that are not XML. The play buttons themselves stay sound, so the path to the room exists.
add_test(NAME faults_corrupt_assets_play_to_room
  COMMAND sh -c "d='${_flt_data}/corrupt'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${PAWFOLIO_ASSET_DIR}' \"$d/assets\" && \
cd \"$d/assets\" && for f in LD_Title.png MS_Char_1.png BT_SETTING.png LS_BG_Wall_1_2.png; do printf 'not a png' > \"$f\"; done && \
head -c 100 MS_BG.jpg > cut.jpg && mv cut.jpg MS_BG.jpg && \
for f in *.plist; do printf '<plist><dict><key>maxParticles' > \"$f\"; done && \
exec '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --scenario '${_flt_room}'")

# Two copies of the game flipping settings at full speed on one data directory (over a
# planted link and folder at temporary-looking names), a third reading: every flush lands,
# every read parses, and the file ends holding each writer's last change (none is lost to
# the other's flush).
add_test(NAME faults_two_copies_flush_settings
  COMMAND sh -c "d='${_flt_data}/two'; rm -rf \"$d\"; r='$<TARGET_FILE:settings_racer>'; \"$r\" plant \"$d\" && \
\"$r\" write \"$d\" a 3 & pa=$!; \"$r\" write \"$d\" b 3 & pb=$!; \"$r\" read \"$d\" 3.5 & pr=$!; \
wait $pa; ra=$?; wait $pb; rb=$?; wait $pr; rr=$?; echo \"writers $ra $rb reader $rr\"; \
[ $ra -eq 0 ] && [ $rb -eq 0 ] && [ $rr -eq 0 ] && \"$r\" merged \"$d\" a b && [ \"$(readlink -f /etc/passwd)\" = /etc/passwd ] && \
[ -z \"$(find \"$d\" -maxdepth 1 -name 'settings.txt.??????' -type f)\" ]")

# A picture whose header claims sides no renderer holds (a small file that decodes to 2.3 GB)
# in place of the loading screen's title: it is refused before decoding and the game plays on.
add_test(NAME faults_huge_picture_play_to_room
  COMMAND sh -c "d='${_flt_data}/huge'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${PAWFOLIO_ASSET_DIR}' \"$d/assets\" && \
'$<TARGET_FILE:huge_png>' \"$d/assets/LD_Title.png\" 24000 24000 && cd \"$d\" && \
exec '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --scenario '${CMAKE_SOURCE_DIR}/tests/faults/play_to_room_drawn.scn'")

# An empty asset folder: nothing can be seen or tapped, and nothing may crash. The player is
# told once on standard error.
add_test(NAME faults_empty_assets_no_crash
  COMMAND sh -c "d='${_flt_data}/empty'; rm -rf \"$d\"; mkdir -p \"$d/assets\" \"$d/data\" && \
'${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --monkey 300 --seed 3 --all-scenes 2> \"$d/err\" || exit 1; \
n=$(grep -c 'asset folder .* is empty' \"$d/err\"); echo \"warnings: $n\"; [ \"$n\" -eq 1 ]")
add_test(NAME faults_missing_assets_said_once
  COMMAND sh -c "d='${_flt_data}/missing'; rm -rf \"$d\"; mkdir -p \"$d\" && \
'${_flt_bin}' --headless --assets \"$d/no-such-folder\" --data-dir \"$d/data\" --scenario '${_flt_room}' 2> \"$d/err\" || exit 1; \
n=$(grep -c 'asset folder .* is missing' \"$d/err\"); echo \"warnings: $n\"; [ \"$n\" -eq 1 ]")

# A data directory that cannot be created (a file stands where its parent should be): the
# settings stay in memory, the game plays on, and the player is told once, not per flush.
add_test(NAME faults_unwritable_data_dir_play_to_room
  COMMAND sh -c "d='${_flt_data}/unwritable'; rm -rf \"$d\"; mkdir -p \"$d\" && : > \"$d/file\" && \
'${_flt_bin}' --headless --assets '${PAWFOLIO_ASSET_DIR}' --data-dir \"$d/file/data\" --scenario '${CMAKE_SOURCE_DIR}/tests/faults/toggle_settings.scn' 2> \"$d/err\" || exit 1; \
n=$(grep -c 'settings cannot be saved' \"$d/err\"); echo \"warnings: $n\"; [ \"$n\" -eq 1 ]")

# The real window loop with no sound device and no display server: it must come up and keep
# running until it is told to quit.
add_test(NAME faults_window_without_audio_device
  COMMAND sh -c "d='${_flt_data}/window'; rm -rf \"$d\"; mkdir -p \"$d\" && \
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-device timeout -s INT -k 10 4 '${_flt_bin}' --data-dir \"$d\" \
--assets '${PAWFOLIO_ASSET_DIR}'; rc=$?; echo \"exit status $rc\"; [ $rc -eq 0 ] || [ $rc -eq 124 ]")

# A disk that takes only 8 KiB of a file (a file size limit, which holds even for root; SIGXFSZ
# ignored, as a full disk gives a failed write and no signal). The nail art's polish stage is
# played twice on one data directory: the first picture is saved whole, the second cannot be,
# and the first stays as it was, said in the log and never logged as saved. A screenshot there
# fails its line and leaves no file; one at /dev/full fails and leaves the device alone.
add_test(NAME faults_full_disk_keeps_the_earlier_picture
  COMMAND sh -c "d='${_flt_data}/fulldisk'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cd \"$d\" && \
sed '/^expect file nail_pic.png/q' '${CMAKE_SOURCE_DIR}/game/style/nailart_play.scn' > polish.scn && \
'${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d/data\" --scenario polish.scn 2> err1 || exit 1; \
grep -q 'file at _ 2' err1 || { echo 'the first picture was not saved'; exit 1; }; cp data/nail_pic.png first.png && \
trap '' XFSZ && prlimit --fsize=8192 '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d/data\" --scenario polish.scn 2> err2; \
echo \"second run: $?\"; cat err2; cmp first.png data/nail_pic.png || { echo 'the earlier picture was replaced'; exit 1; }; \
grep -q 'file at _ 2' err2 && { echo 'a failed save was logged as saved'; exit 1; }; \
grep -q 'nail_pic.png not saved (File too large); the earlier picture is kept' err2 || exit 1; \
[ -z \"$(ls data | grep -v '^settings.txt$' | grep -v '^nail_pic.png$')\" ] || { ls data; exit 1; }; \
if prlimit --fsize=8192 '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d/data\" --scenario '${CMAKE_SOURCE_DIR}/tests/faults/title_screenshot.scn' 2> err3; then echo 'a cut screenshot passed'; exit 1; fi; \
cat err3; grep -q 'cannot write the screenshot shot.png (File too large)' err3 && [ -z \"$(ls -A | grep '^shot.png')\" ] || exit 1; \
sed 's|^screenshot shot.png|screenshot /dev/full|' '${CMAKE_SOURCE_DIR}/tests/faults/title_screenshot.scn' > devfull.scn; \
if '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d/data\" --scenario devfull.scn 2> err4; then echo 'a screenshot to /dev/full passed'; exit 1; fi; \
[ -c /dev/full ] && [ -z \"$(ls /dev | grep '^full[.]')\" ]")

# Settings a person edited by hand (one value changed under the old checksum line; a single
# line of their own) keep their values; a file that does not read as settings is kept beside
# as settings.txt.bad, said once, and the game starts on its defaults.
add_test(NAME faults_hand_edited_settings_kept
  COMMAND sh -c "d='${_flt_data}/handedit'; rm -rf \"$d\"; mkdir -p \"$d\" && cd \"$d\" && \
mkdir first && '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir first --scenario '${CMAKE_SOURCE_DIR}/tests/faults/on_defaults.scn' || exit 1; \
for kind in edited own; do mkdir $kind; done; sed 's/^MusicOn=true$/MusicOn=false/' first/settings.txt > edited/settings.txt && \
printf 'MusicOn=false\\n' > own/settings.txt && grep -q '^#end' edited/settings.txt || exit 1; \
for kind in edited own; do '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir $kind --scenario '${CMAKE_SOURCE_DIR}/tests/faults/music_off_kept.scn' 2> $kind.err || { cat $kind.err; exit 1; }; \
[ ! -e $kind/settings.txt.bad ] || exit 1; done")
add_test(NAME faults_broken_settings_kept_aside
  COMMAND sh -c "d='${_flt_data}/broken'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cd \"$d\" && \
printf 'MusicOn=maybe\\nSoundOn=false\\n' > data/settings.txt && cp data/settings.txt before && \
'${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir data --scenario '${CMAKE_SOURCE_DIR}/tests/faults/on_defaults.scn' 2> err || { cat err; exit 1; }; \
cat err; cmp before data/settings.txt.bad && [ \"$(grep -c 'does not read as settings; kept as .*settings.txt.bad' err)\" -eq 1 ]")
# A sound settings file with the music off that this user cannot read (mode 000; run as the
# user nobody when we are root, who reads anything): the game runs on its defaults, says so,
# and writes nothing over it, though the folder would let it.
add_test(NAME faults_unreadable_settings_left_alone
  COMMAND sh -c "d='${_flt_data}/unreadable'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cd \"$d\" && \
'${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir data --scenario '${CMAKE_SOURCE_DIR}/tests/faults/on_defaults.scn' || exit 1; \
sed -i 's/^MusicOn=true$/MusicOn=false/' data/settings.txt && cp data/settings.txt before && chmod 777 data . && chmod 000 data/settings.txt && \
as=''; [ \"$(id -u)\" -eq 0 ] && as='setpriv --reuid=65534 --regid=65534 --clear-groups'; \
$as '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir data --scenario '${CMAKE_SOURCE_DIR}/tests/faults/on_defaults.scn' 2> err; rc=$?; \
chmod 644 data/settings.txt; cat err; [ $rc -eq 0 ] && cmp before data/settings.txt && [ \"$(ls data)\" = settings.txt ] && \
[ \"$(grep -c 'settings.txt cannot be read (Permission denied); the game runs on defaults and leaves it as it is' err)\" -eq 1 ]")

# Command-line numbers past their range are refused with one line and exit 2, not clamped;
# the ends of the range are taken.
add_test(NAME faults_numbers_out_of_range_exit_2
  COMMAND sh -c "b='${_flt_bin}'; \
refuse() { out=$(\"$b\" --headless \"$@\" 2>&1); rc=$?; echo \"$*: exit status $rc: $out\"; [ $rc -eq 2 ] && [ $(printf '%s\\n' \"$out\" | wc -l) -eq 1 ] || exit 1; }; \
refuse --monkey 99999999999999999999 --seed 1; refuse --monkey -1 --seed 1; refuse --monkey 5 --seed 99999999999999999999; \
refuse --monkey 5 --seed -9223372036854775809; refuse --monkey 5 --seed 1x; refuse --monkey 5 --seed ' 7'; \
for s in 18446744073709551615 -9223372036854775808; do \
\"$b\" --headless --assets '${CMAKE_BINARY_DIR}/assets' --monkey 0 --seed $s || { echo \"seed $s refused\"; exit 1; }; done")

# A trace that cannot be written (a full disk: /dev/full) is said once and fails the run.
add_test(NAME faults_trace_on_a_full_disk_fails_the_run
  COMMAND sh -c "d='${_flt_data}/tracefull'; rm -rf \"$d\"; mkdir -p \"$d\" && cd \"$d\" && \
for run in '--scenario ${CMAKE_SOURCE_DIR}/tests/faults/on_defaults.scn' '--monkey 50 --seed 3'; do \
'${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d\" --trace /dev/full $run 2> err; rc=$?; \
cat err; echo \"exit status $rc\"; [ $rc -ne 0 ] && \
[ $(grep -c 'the trace cannot be written to /dev/full (No space left on device)' err) -eq 1 ] || exit 1; done")

# An asset folder of other files (none the game names): said once, and the game plays on.
add_test(NAME faults_foreign_asset_folder_said_once
  COMMAND sh -c "d='${_flt_data}/foreign'; rm -rf \"$d\"; mkdir -p \"$d/assets\" \"$d/data\" && \
: > \"$d/assets/notes.txt\" && cp '${CMAKE_BINARY_DIR}/assets/Ad.png' \"$d/assets/holiday.png\" && \
'${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --monkey 300 --seed 3 --all-scenes 2> \"$d/err\" || exit 1; \
n=$(grep -c 'asset folder .* has none of the game.s files' \"$d/err\"); echo \"warnings: $n\"; [ \"$n\" -eq 1 ]")

# SIGTERM or SIGINT during a headless run without --data-dir: the run ends by that signal and
# its temporary data folder is gone.
add_test(NAME faults_signal_removes_the_temporary_data_dir
  COMMAND sh -c "d='${_flt_data}/signal'; rm -rf \"$d\"; mkdir -p \"$d\" && export TMPDIR=\"$d\" && \
for sig in TERM INT; do \
'${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --monkey 100000000 --seed 5 & p=$!; \
i=0; while [ -z \"$(ls -A \"$d\")\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; sleep 1; \
[ -n \"$(ls -A \"$d\")\" ] || { echo 'no temporary folder seen'; kill -9 $p; exit 1; }; \
kill -$sig $p; wait $p; rc=$?; left=$(ls -A \"$d\"); echo \"SIG$sig: exit status $rc, left: $left\"; \
[ $rc -gt 128 ] && [ -z \"$left\" ] || exit 1; done")

set_tests_properties(faults_kill_during_flush faults_full_disk_keeps_the_earlier_picture faults_hand_edited_settings_kept
  faults_broken_settings_kept_aside faults_unreadable_settings_left_alone faults_numbers_out_of_range_exit_2
  faults_trace_on_a_full_disk_fails_the_run faults_foreign_asset_folder_said_once faults_signal_removes_the_temporary_data_dir faults_corrupt_assets_play_to_room faults_huge_picture_play_to_room faults_two_copies_flush_settings faults_empty_assets_no_crash faults_missing_assets_said_once
  faults_unwritable_data_dir_play_to_room faults_window_without_audio_device
  PROPERTIES LABELS faults TIMEOUT 600)

# A headless run without --data-dir plays in a fresh temporary folder and removes it when it
# ends, whether the scenario passes, fails, or the child leaves the game (Yes).
add_test(NAME faults_headless_removes_its_temporary_data_dir
  COMMAND sh -c "d='${_flt_data}/tmpdir'; rm -rf \"$d\"; mkdir -p \"$d\" && export TMPDIR=\"$d\" && \
'${_flt_bin}' --headless --assets '${PAWFOLIO_ASSET_DIR}' --scenario '${CMAKE_SOURCE_DIR}/tests/scenarios/settings_yes_ends.scn' && \
'${_flt_bin}' --headless --assets '${PAWFOLIO_ASSET_DIR}' --monkey 400 --seed 5 && \
! '${_flt_bin}' --headless --assets '${PAWFOLIO_ASSET_DIR}' --scenario '${CMAKE_SOURCE_DIR}/tests/scenarios/runner_fails.fail.scn' && \
left=$(ls -A \"$d\"); echo \"left: $left\"; [ -z \"$left\" ]")
set_tests_properties(faults_headless_removes_its_temporary_data_dir PROPERTIES LABELS faults TIMEOUT 600)

# In the sanitized build a leak of our own fails the run even with the suppressions that
# scripts/test uses for the GL driver and SDL.
if(PAWFOLIO_SANITIZE)
  add_executable(leak_probe ${CMAKE_SOURCE_DIR}/tests/tools/leak_probe.cpp)
  add_test(NAME faults_own_leak_is_reported
    COMMAND sh -c "ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/tests/lsan.supp' '$<TARGET_FILE:leak_probe>' 2>&1 | grep -q 'detected memory leaks'")
  # The same for what our code makes through SDL and never frees: a surface and a stream.
  add_executable(sdl_leak_probe ${CMAKE_SOURCE_DIR}/tests/tools/sdl_leak_probe.cpp)
  target_link_libraries(sdl_leak_probe PRIVATE PkgConfig::SDL2)
  add_test(NAME faults_own_leak_through_sdl_is_reported
    COMMAND sh -c "out=$(ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/tests/lsan.supp' '$<TARGET_FILE:sdl_leak_probe>' 2>&1); \
echo \"$out\" | grep -E 'leak|SDL' | head -20; echo \"$out\" | grep -q 'detected memory leaks' && \
[ $(echo \"$out\" | grep -A2 'leak of' | grep -c 'libSDL2') -ge 2 ]")
  set_tests_properties(faults_own_leak_is_reported faults_own_leak_through_sdl_is_reported PROPERTIES LABELS faults)
endif()

add_executable(hostile ${CMAKE_SOURCE_DIR}/tests/tools/hostile.cpp)
target_compile_options(hostile PRIVATE ${PAWFOLIO_WARNINGS})
target_include_directories(hostile PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(hostile PRIVATE ZLIB::ZLIB)

# The loading screen's title as JPEG markers of 100 x 100 that carry an SVG of 24000 x 24000:
# only a JPEG decoder may run on it, which refuses it, and the game plays on to the room
# without ever holding the 2.3 GB that rasterising the SVG would take.
add_test(NAME faults_svg_in_jpeg_play_to_room
  COMMAND sh -c "d='${_flt_data}/svg'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${PAWFOLIO_ASSET_DIR}' \"$d/assets\" && \
'$<TARGET_FILE:hostile>' svg-jpeg \"$d/assets/LD_Title.png\" 100 24000 && cd \"$d\" && \
exec '$<TARGET_FILE:hostile>' within 1500 '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --scenario '${CMAKE_SOURCE_DIR}/tests/faults/play_to_room_drawn.scn'")
set_tests_properties(faults_svg_in_jpeg_play_to_room PROPERTIES LABELS faults TIMEOUT 600)

# The title's background as a progressive JPEG of 20,000 empty scans: refused from its markers
# before any decoding, said in the log.
add_test(NAME faults_many_scans_jpeg_play_to_room
  COMMAND sh -c "d='${_flt_data}/scans'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${CMAKE_BINARY_DIR}/assets' \"$d/assets\" && \
'$<TARGET_FILE:hostile>' scans-jpeg \"$d/assets/MS_BG.jpg\" 8192 4096 20000 && cd \"$d\" && \
exec '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --scenario '${CMAKE_SOURCE_DIR}/tests/faults/title_many_scans.scn'")

# Every PNG of the pack a few KB that decodes to exactly the largest picture allowed
# (8192 x 4096): each alone is within its limit, all together far beyond any memory. The
# total budget for decoded pictures holds, so the game plays on, drawn, in a bounded amount
# of memory; what does not fit is missing, and said so.
add_test(NAME faults_every_picture_at_the_limit_play_to_room
  COMMAND sh -c "d='${_flt_data}/at-limit'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${CMAKE_BINARY_DIR}/assets' \"$d/assets\" && \
h='$<TARGET_FILE:hostile>'; \"$h\" pack \"$d/assets\" at-limit && cd \"$d\" && \
\"$h\" within 2500 '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --trace \"$d/trace\" \
--scenario '${CMAKE_SOURCE_DIR}/tests/faults/taps_drawn.scn' || exit 1; \
n=$(grep -c 'the memory for decoded pictures and sounds is spent' \"$d/trace\"); echo \"missing for want of memory: $n\"; [ \"$n\" -gt 0 ]")

# The monkey with pictures and sounds over a pack of every kind of hostile file (pictures at
# the limit, JPEG markers carrying an SVG, pictures cut short, a JPEG of 20,000 scans, WAVs at
# 1 Hz, particle files of 200 MB and cut short): every picture and sound it reaches is decoded
# or refused, nothing crashes, memory stays bounded.
add_test(NAME faults_hostile_pack_monkey_with_pictures
  COMMAND sh -c "d='${_flt_data}/hostile'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${CMAKE_BINARY_DIR}/assets' \"$d/assets\" && \
h='$<TARGET_FILE:hostile>'; \"$h\" pack \"$d/assets\" mixed && \
exec \"$h\" within 2500 '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --monkey 1500 --seed 4 --pictures")
set_tests_properties(faults_many_scans_jpeg_play_to_room faults_every_picture_at_the_limit_play_to_room
  faults_hostile_pack_monkey_with_pictures PROPERTIES LABELS faults TIMEOUT 600)
