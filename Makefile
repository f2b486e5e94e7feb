# Set-up and entry points. Every target installs what it needs first.
JOBS ?= $(shell nproc)
export CCACHE_DIR ?= $(HOME)/.cache/tovlen-ccache
# Paths inside the clone are cached relative to it, so every clone of the project shares the cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true

.PHONY: deps test run bench fuzz lint clean

deps:
	@scripts/install-deps.sh

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test.
test: deps
	@scripts/install-deps.sh --test
	@cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVLEN_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@cd build/test && ASAN_OPTIONS=detect_leaks=0 ctest -j $(JOBS) --output-on-failure --timeout 300

# Release build, then the main job.
run: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVLEN_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS) --target tovlen-cli
	@scripts/main-job.sh build/release/apps/cli/tovlen-cli

bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVLEN_TESTS=OFF -DTOVLEN_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/run-benchmarks.sh build/bench/bench

# libFuzzer targets need clang; clang 16 is the first that compiles libstdc++ 12's <expected>,
# though it still reports the older concepts level that the header checks for.
fuzz: deps
	@scripts/install-deps.sh --fuzz
	@cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 "-DCMAKE_CXX_FLAGS=-D__cpp_concepts=202002L -Wno-macro-redefined" -DTOVLEN_TESTS=OFF -DTOVLEN_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_bundle_reader fuzz_sanitize_input fuzz_world_op fuzz_decode_client_message fuzz_read_stream_frames fuzz_values_from_wire fuzz_decode_world_update fuzz_records fuzz_error_answer fuzz_service_records fuzz_lint fuzz_validate_package fuzz_physics_ops fuzz_rotation_builders fuzz_player_move fuzz_effect_calls fuzz_scene fuzz_save_readers fuzz_script_load fuzz_inbound_events fuzz_script_api fuzz_client_session fuzz_block_settings fuzz_saved_texts fuzz_host_line fuzz_vehicle_calls fuzz_stock3d_load fuzz_stock3d_texts fuzz_art_path fuzz_web_path fuzz_ui_books fuzz_room_messages fuzz_hub_decoders fuzz_hub_message fuzz_op_json fuzz_layout_reading fuzz_studio_requests
	@echo "run: build/fuzz/dravo/dravo-package/bundle/fuzz/fuzz_bundle_reader -max_total_time=60"
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_wt_frames fuzz_wt_qpack fuzz_wt_capsules fuzz_update_checks fuzz_map_file fuzz_map_edits fuzz_sprite fuzz_economy_calls fuzz_offer_and_specs fuzz_puzzle_eval fuzz_puzzle_world
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_studio_ops
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_progression_boards
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_combat_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_pets_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_trading_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_join_ticket fuzz_voice_frame fuzz_chat_commands
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_bot_answers fuzz_probe_tally
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_match_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_solve_balls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_drag_inputs
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_nav_grid fuzz_npc_brains
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_quest_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_effects_calls
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_rpg_readers fuzz_screen_messages
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_mcp_messages fuzz_mcp_args fuzz_image_view
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_map_ops
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_agent_readers
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_event_book
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_battle_replies
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_adventure_load
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_menu_replies

lint:
	@git diff --name-only HEAD -- '*.cpp' | xargs -r clang-tidy -p build/test

clean:
	rm -rf build
