#!/usr/bin/env bash
# Fuzzes one reader: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is fuzz_<reader> or <reader> (xls, film_page, ...). Builds build-fuzz with clang-15 when
# needed, copies the target's seeds and regression inputs into a work corpus
# (build-fuzz/work/<reader>) and fuzzes it; findings go to build-fuzz/findings/<reader>/. An input
# found there belongs, once its fault is mended, in fuzz/regression/<reader>/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
reader=${1#fuzz_}
seconds=$2
shift 2
if [ ! -f "fuzz/fuzz_${reader}.cpp" ]; then
  echo "no fuzz target fuzz_${reader} (see fuzz/)" >&2
  exit 2
fi

if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang-15 CXX=clang++-15 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIDORKA_FUZZ=ON -DVIDORKA_BUILD_UI=OFF -DVIDORKA_BUILD_TESTS=OFF -DVIDORKA_BUILD_BENCH=OFF \
    -DVIDORKA_WERROR=ON $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
ninja -C build-fuzz -j "${FUZZ_JOBS:-1}" "fuzz_${reader}"

work=build-fuzz/work/${reader}
findings=build-fuzz/findings/${reader}
mkdir -p "$work" "$findings"
for seeds in "fuzz/corpus/${reader}" "fuzz/regression/${reader}"; do
  [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
done
# Pages saved from the real sites seed the page readers too, where that folder is (never copied
# into the project).
real=../shared/fixtures/csfd-real
case $reader in
  film_page) pages=film-* ;; search_page) pages=search-* ;; creator_page) pages=creator-* ;;
  imdb_page) pages=imdb-* ;; *) pages= ;;
esac
if [ -n "$pages" ] && [ -d "$real" ]; then
  cp -n "$real"/$pages "$work"/ 2>/dev/null || true
fi
dict=()
[ -f "fuzz/dict/${reader}.dict" ] && dict=("-dict=fuzz/dict/${reader}.dict")

symbolizer=$(command -v llvm-symbolizer-15 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "build-fuzz/fuzz/fuzz_${reader}" "$work" "${dict[@]}" -max_total_time="$seconds" \
  -rss_limit_mb=512 -timeout=1 -artifact_prefix="$findings/" -print_final_stats=1 "$@"
