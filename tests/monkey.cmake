# Bounded monkey runs for CI: a few seeds, each from the application's start and from every
# scene the routing tables name (--all-scenes picks up each scene as it lands).
foreach(seed 1 2 3)
  set(dir ${CMAKE_BINARY_DIR}/monkey-data/seed${seed})
  add_test(NAME monkey_all_scenes_seed${seed}
    COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && exec '$<TARGET_FILE:pawfolio>' --headless --assets '${CMAKE_BINARY_DIR}/assets' --data-dir '${dir}' --monkey 3000 --seed ${seed} --all-scenes")
  set_tests_properties(monkey_all_scenes_seed${seed} PROPERTIES LABELS monkey TIMEOUT 1200)
endforeach()
