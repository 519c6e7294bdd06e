# Set-up and everyday commands. `make run` and `make test` work on a fresh Debian 12 machine.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
DATA_DIR ?= $(BUILD_DIR)/bin/data

.PHONY: all deps configure build test bench run data clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: $(BUILD_DIR)/build.ninja

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@scripts/run-bench.sh $(BUILD_DIR)

data: build
	@scripts/prepare-data.sh $(BUILD_DIR) $(DATA_DIR)

run: data
	@scripts/run.sh $(BUILD_DIR) $(DATA_DIR)

clean:
	rm -rf $(BUILD_DIR)
