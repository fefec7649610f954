# Faults: the process killed while the settings are flushed, and a game that starts and plays
# to the room with a broken asset folder, an unwritable data directory or no sound device.
add_executable(flush_killer ${CMAKE_SOURCE_DIR}/tests/tools/flush_killer.cpp)
target_compile_options(flush_killer PRIVATE ${PAWFOLIO_WARNINGS})
target_link_libraries(flush_killer PRIVATE pawfolio_engine)

set(_flt_data ${CMAKE_BINARY_DIR}/fault-data)
set(_flt_bin $<TARGET_FILE:pawfolio>)
set(_flt_room ${CMAKE_SOURCE_DIR}/tests/faults/play_to_room.scn)

add_test(NAME faults_kill_during_flush
  COMMAND flush_killer ${_flt_data}/kill 300 7)

# A pack with broken files: PNGs that are not images, a JPEG cut short, particle definitions
# that are not XML. The play buttons themselves stay sound, so the path to the room exists.
add_test(NAME faults_corrupt_assets_play_to_room
  COMMAND sh -c "d='${_flt_data}/corrupt'; rm -rf \"$d\"; mkdir -p \"$d/data\" && cp -r '${CMAKE_BINARY_DIR}/assets' \"$d/assets\" && \
cd \"$d/assets\" && for f in LD_Title.png MS_Char_1.png BT_SETTING.png LS_BG_Wall_1_2.png; do printf 'not a png' > \"$f\"; done && \
head -c 100 MS_BG.jpg > cut.jpg && mv cut.jpg MS_BG.jpg && \
for f in *.plist; do printf '<plist><dict><key>maxParticles' > \"$f\"; done && \
exec '${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --scenario '${_flt_room}'")

# An empty asset folder: nothing can be seen or tapped, and nothing may crash.
add_test(NAME faults_empty_assets_no_crash
  COMMAND sh -c "d='${_flt_data}/empty'; rm -rf \"$d\"; mkdir -p \"$d/assets\" \"$d/data\" && \
'${_flt_bin}' --headless --assets \"$d/assets\" --data-dir \"$d/data\" --monkey 300 --seed 3 --all-scenes")

# A data directory that cannot be created (a file stands where its parent should be): the
# settings stay in memory, the game plays on.
add_test(NAME faults_unwritable_data_dir_play_to_room
  COMMAND sh -c "d='${_flt_data}/unwritable'; rm -rf \"$d\"; mkdir -p \"$d\" && : > \"$d/file\" && \
exec '${_flt_bin}' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir \"$d/file/data\" --scenario '${_flt_room}'")

# The real window loop with no sound device and no display server: it must come up and keep
# running until it is told to quit.
add_test(NAME faults_window_without_audio_device
  COMMAND sh -c "d='${_flt_data}/window'; rm -rf \"$d\"; mkdir -p \"$d\" && \
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-device timeout -s INT -k 10 4 '${_flt_bin}' --data-dir \"$d\" \
--assets '${CMAKE_BINARY_DIR}/assets'; rc=$?; echo \"exit status $rc\"; [ $rc -eq 0 ] || [ $rc -eq 124 ]")

set_tests_properties(faults_kill_during_flush faults_corrupt_assets_play_to_room faults_empty_assets_no_crash
  faults_unwritable_data_dir_play_to_room faults_window_without_audio_device
  PROPERTIES LABELS faults TIMEOUT 600)
