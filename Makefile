# Two commands do all set-up: `make run` and `make test`.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
THREAD_DIR ?= build-thread
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: all deps build run install package test test-release test-sanitize test-thread bench fuzz fuzz-build fuzz-smoke clean

all: build

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	./scripts/run $(BUILD_DIR)

# `make install PREFIX=~/.local`; DESTDIR stages it for a package.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# dist/mitoitin_<version>_<arch>.deb
package: build
	rm -f dist/mitoitin_*.deb
	cpack --config $(BUILD_DIR)/CPackConfig.cmake

test: test-release test-sanitize test-thread fuzz-smoke

test-release: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The core and the command line once more under AddressSanitizer and UBSan.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMITOITIN_SANITIZE=ON -DMITOITIN_GUI=OFF -DMITOITIN_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j$(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j$(JOBS)

# The tests that run threads (ctest label "threads") once more under
# ThreadSanitizer; a report fails the test. GCC 12's ThreadSanitizer cannot map
# its memory under more than 28 bits of address randomisation, so there it
# runs with randomisation off.
TSAN_NO_ASLR := $(shell test "$$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 \
  && echo setarch $$(uname -m) -R)
test-thread: deps
	cmake -S . -B $(THREAD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMITOITIN_TSAN=ON -DMITOITIN_BENCH=OFF
	cmake --build $(THREAD_DIR) -j$(JOBS) --target thread_tests
	cd $(THREAD_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  $(TSAN_NO_ASLR) ctest -L threads --output-on-failure -j$(JOBS)

# The libFuzzer targets (clang, ASan and UBSan), each run for FUZZ_SECONDS from
# its seeds in fuzz/corpus/<target> and the tests' fixture pictures, which
# make_fuzz_corpus writes to fuzz/corpus-work/<target>; what they find is kept
# there too.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMITOITIN_FUZZ=ON -DMITOITIN_SANITIZE=ON -DMITOITIN_GUI=OFF -DMITOITIN_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target \
	  $(notdir $(basename $(wildcard fuzz/*_fuzz.cpp)))

fuzz: fuzz-build build
	$(BUILD_DIR)/make_fuzz_corpus fuzz/corpus-work
	for f in fuzz/*_fuzz.cpp; do \
	  t=$$(basename $$f .cpp); \
	  mkdir -p fuzz/corpus-work/$$t fuzz/corpus-work/artifacts/$$t || exit 1; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(FUZZ_DIR)/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=30 -rss_limit_mb=4096 \
	    -malloc_limit_mb=4096 -max_len=16384 -artifact_prefix=fuzz/corpus-work/artifacts/$$t/ \
	    fuzz/corpus-work/$$t fuzz/corpus/$$t || exit 1; \
	done

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=30

bench: build
	for b in $(BUILD_DIR)/*_bench; do $$b; done

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(THREAD_DIR) $(FUZZ_DIR)
