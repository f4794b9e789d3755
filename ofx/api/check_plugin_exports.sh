#!/bin/sh
# Fails unless the shared library defines exactly the two OFX entry points as dynamic symbols.
set -eu
actual=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort)
expected=$(printf 'OfxGetNumberOfPlugins\nOfxGetPlugin')
if [ "$actual" != "$expected" ]; then
  echo "unexpected dynamic symbols in $1:"
  echo "$actual"
  exit 1
fi
echo "exports of $1: OfxGetNumberOfPlugins OfxGetPlugin"
