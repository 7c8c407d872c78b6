# A thin front over CMake. Everything is built into build/; the programs land
# in build/bin/.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build demo test unit corpus bench bench-desktop perf fuzz sanitize portable install package package-test clean
FUZZ_SECONDS ?= 300
FUZZ_FORKS ?= 1
FUZZ_NAMES ?=

all: build

deps:
	@scripts/install-deps.sh build

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Projects the bundled sample model with the batch command.
demo: build
	@scripts/demo.sh $(BUILD)

# Every test: the suites built with AddressSanitizer and UBSan, the thread
# tests built with ThreadSanitizer, each fuzzer for CI_FUZZ_SECONDS seconds,
# the number and text suites with the portable branches forced, the suites in
# the release build, then the Debian package made from that build and its
# install test. The test programs of those
# builds are compiled a batch of sources at a time (QUILMORA_UNITY_TESTS).
CI_FUZZ_SECONDS ?= 30
test:
	@scripts/install-deps.sh fuzz
	JOBS=$(JOBS) scripts/sanitize.sh
	JOBS=$(JOBS) scripts/tsan.sh
	JOBS=$(JOBS) scripts/fuzz.sh $(CI_FUZZ_SECONDS)
	JOBS=$(JOBS) scripts/portable.sh
	@$(MAKE) --no-print-directory unit CMAKE_FLAGS="$(CMAKE_FLAGS) -DQUILMORA_UNITY_TESTS=ON"
	@$(MAKE) --no-print-directory package-test

# The suites alone, in the release build.
unit:
	@scripts/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

# Every drawing of LibreCAD's library in curve mode, checked in ezdxf (long;
# not part of `make test`, which runs a handful of them).
corpus:
	@scripts/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	scripts/corpus.sh $(BUILD)

bench: build
	$(BUILD)/bin/quilmora_bench

# The desktop's first reaction to a wheel step and a keystroke, through the
# real main window offscreen (build/bin/quilmora_qt_bench), on the generated
# models of BENCH_SIZES megabytes, made once in BENCH_MODELS.
BENCH_MODELS ?= /tmp/quilmora-bench
BENCH_SIZES ?= 20 200
bench-desktop: build
	@mkdir -p $(BENCH_MODELS)
	@for size in $(BENCH_SIZES); do \
	  model=$(BENCH_MODELS)/model-$$size.dxf; \
	  [ -s $$model ] || $(BUILD)/bin/quilmora-make-model $$model $$size > $(BENCH_MODELS)/model-$$size.points || exit 1; \
	  echo "model of $$size MB: $$model"; \
	  QUILMORA_BENCH_MODEL=$$model $(BUILD)/bin/quilmora_qt_bench || exit 1; \
	done

perf: build
	scripts/perf.sh $(BUILD) 20 200

fuzz:
	scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_FORKS) $(FUZZ_NAMES)

sanitize:
	scripts/sanitize.sh

portable:
	JOBS=$(JOBS) scripts/portable.sh

install: build
	cmake --install $(BUILD)

# The Debian package of both programs, in build/package/, then its check:
# lintian, the metadata, and an installation that is run and removed.
package:
	@scripts/install-deps.sh package
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUILMORA_PACKAGE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

package-test: package
	scripts/package-test.sh $(BUILD)

clean:
	rm -rf $(BUILD)
