#!/usr/bin/env bash
# Checks that the C++ sources of src/, tests/, bench/ and tools/ are laid out as
# .clang-format describes: names each file that is not (with its first
# difference) and fails. scripts/format.sh lays them out. The layout is that of
# clang-format 14, Debian 12's; CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
  | xargs -0 -r "${CLANG_FORMAT:-clang-format}" --dry-run --Werror --ferror-limit=1
