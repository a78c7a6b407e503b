# The two set-up commands of the README: `make test` and `make run`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# ON: each target compiles as one unit (half the CPU time); OFF: file by
# file, which shows a source that does not include what it uses. CI builds
# file by file (.ci/run), the sanitizer build does too.
UNITY ?= ON

.PHONY: deps configure build test soak run bench sanitize clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=$(UNITY) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The tests with the simulated handsets, 20 rounds in a row; one failing
# round stops it. Run it while other work loads the machine.
soak: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L handset -j $(JOBS) --timeout 600 --repeat until-fail:20

run: build
	@$(BUILD)/src/Quibex

bench: build
	@for b in $$(cat $(BUILD)/bench/benchmarks.txt); do echo "== $$b"; "$$b"; done

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
# undefined behaviour fails the test that shows it.
sanitize: deps
	@cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIBEX_SANITIZE=ON -DCMAKE_UNITY_BUILD=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 600

clean:
	@rm -rf $(BUILD)
