#!/bin/sh
# Writes the 4 MB seeds of fuzz_templates into the folder given (they are too
# large to keep in the tree): one string just under and one just over the
# file limit of 4,194,304 bytes.
set -e
out=${1:-.}
python3 - "$out" <<'PY'
import sys, os
out = sys.argv[1]
for name, n in (("large-under.json", 4194304 - 64), ("large-over.json", 4194304 + 16)):
    body = '[{"favorite":true,"name":"n","text":"' + 'x' * (n - 40) + '"}]'
    with open(os.path.join(out, name), "w") as f:
        f.write(body)
PY
