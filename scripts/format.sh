#!/usr/bin/env bash
# Lays out the C++ sources of src/, tests/, bench/ and tools/ as .clang-format
# describes, in place; scripts/check-format.sh checks the same files.
# CLANG_FORMAT names another binary than clang-format (14, Debian 12's).
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
  | xargs -0 -r "${CLANG_FORMAT:-clang-format}" -i
