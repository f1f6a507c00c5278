#!/usr/bin/env python3
"""Compiles every shader of the renderer with glslangValidator: as written (GLSL 330) and as the
browser gets it (GLSL ES 3.00: the same text under the ES heading and precisions), so a shader
that the web build cannot take fails here. A shader with variants (`#ifdef NAME` blocks) is compiled
with none of them and with all of them switched on. Shaders are the raw strings in the render
sources that start with "#version 330 core"; a vertex shader's name ends in "Vs".
Usage: check_shaders.py RENDER_SOURCE_DIR
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

ES_HEADING = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"


def main(folder):
    shaders = []
    for path in sorted(glob.glob(os.path.join(folder, "*.cpp"))):
        text = open(path, encoding="utf-8").read()
        for name, body in re.findall(r'(k\w+) = R"\((#version 330 core\n.*?)\)"', text, re.S):
            shaders.append((os.path.basename(path), name, body))
    if not shaders:
        print("check_shaders: no shaders found in " + folder, file=sys.stderr)
        return 1
    failed = 0
    compiled = 0
    with tempfile.TemporaryDirectory() as tmp:
        for file, name, body in shaders:
            stage = "vert" if name.endswith("Vs") else "frag"
            switches = sorted(set(re.findall(r"^#ifdef (\w+)$", body, re.M)))
            variants = [("", "")]
            if switches:
                variants.append((" with " + " ".join(switches), "".join("#define %s 1\n" % w for w in switches)))
            for which, defines in variants:
                text = body.replace("#version 330 core\n", "#version 330 core\n" + defines, 1)
                for dialect, source in (("330", text), ("ES 3.00", text.replace("#version 330 core\n", ES_HEADING, 1))):
                    src = os.path.join(tmp, "%s.%s" % (name, stage))
                    with open(src, "w") as f:
                        f.write(source)
                    run = subprocess.run(["glslangValidator", src], capture_output=True, text=True)
                    compiled += 1
                    if run.returncode != 0:
                        failed += 1
                        print("%s: %s%s does not compile as GLSL %s:\n%s" % (file, name, which, dialect, run.stdout.strip()))
    print("check_shaders: %d shaders, %d compiles, %d failures" % (len(shaders), compiled, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
