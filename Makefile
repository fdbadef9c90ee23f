# Convenience targets over CMake; see README.md.
BUILD ?= build
JOBS ?= 2
# Test programs side by side (no two that keep a core busy). Two on this
# 2-core machine: with four, the engine's pages outran tests' limits
# whenever anything else ran; TEST_JOBS=4 is faster on a machine left alone.
TEST_JOBS ?= 2

.PHONY: deps build run test package bench fuzz-smoke clean

deps:
	bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	bash scripts/run.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 ctest --output-on-failure -j$(TEST_JOBS)

# A Debian package, kelvane_VERSION_amd64.deb, in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# Each fuzz target for a few seconds (clang + libFuzzer, own build folder).
FUZZ_SECONDS ?= 10
fuzz-smoke: deps
	FUZZ_BUILD=$(BUILD)-fuzz FUZZ_JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	bash scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
