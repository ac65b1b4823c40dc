# The two commands of the README; everything else is in scripts/.
.PHONY: run test build clean

run:
	scripts/run.sh

test:
	scripts/test.sh

build:
	scripts/setup.sh && scripts/build.sh

clean:
	rm -rf build build-tsan build-ubsan install
