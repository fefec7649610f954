# Bounded monkey runs for CI: a few seeds, each from the application's start and from every
# built scene of the registry (--all-scenes picks up each scene as it lands).
foreach(seed 1 2 3)
  set(dir ${CMAKE_BINARY_DIR}/monkey-data/seed${seed})
  add_test(NAME monkey_all_scenes_seed${seed}
    COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}' && exec '$<TARGET_FILE:pawfolio>' --headless --assets '${PAWFOLIO_ASSET_DIR}' --data-dir '${dir}' --monkey 3000 --seed ${seed} --all-scenes")
  set_tests_properties(monkey_all_scenes_seed${seed} PROPERTIES LABELS monkey TIMEOUT 1200)
endforeach()

# A traced run replays: the same seed twice writes the same trace (the logged wish draws in it)
# and prints the same.
set(dir ${CMAKE_BINARY_DIR}/monkey-data/replay)
add_test(NAME monkey_seed_replays_its_trace
  COMMAND sh -c "rm -rf '${dir}' && mkdir -p '${dir}/a' '${dir}/b' && for k in a b; do \
'$<TARGET_FILE:pawfolio>' --headless --assets '${PAWFOLIO_ASSET_DIR}' --data-dir '${dir}/'$k \
--trace '${dir}/'$k.jsonl --monkey 1500 --seed 4 --start-scene LevelScreen > '${dir}/'$k.out || exit 1; done; \
[ $(wc -l < '${dir}/a.jsonl') -gt 50 ] && grep -q '\"type\":\"log\",\"t\":[0-9.e-]*,\"text\":\"[1-9] \"' '${dir}/a.jsonl' && \
cmp '${dir}/a.jsonl' '${dir}/b.jsonl' && cmp '${dir}/a.out' '${dir}/b.out'")
set_tests_properties(monkey_seed_replays_its_trace PROPERTIES LABELS monkey TIMEOUT 600)
