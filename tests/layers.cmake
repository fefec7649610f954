# The engine's and the game's folders stay layered: none includes one above it.
add_test(NAME folders_include_only_folders_below
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layers.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(folders_include_only_folders_below PROPERTIES LABELS game)
