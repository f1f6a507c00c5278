#!/usr/bin/env python3
"""Compiles every shader of the renderer with glslangValidator: as written (GLSL 330) and as the
browser gets it (GLSL ES 3.00: the same text under the ES heading and precisions), so a shader
that the web build cannot take fails here. A shader with variants (`#ifdef NAME` blocks) is compiled
with none of them and with all of them switched on. Shaders are the raw strings in the render
sources that start with "#version 330 core", and the strings a source puts together from such
pieces (`const std::string kName = std::string(kGlsl) + kPiece + R"(...)";`) that do; a vertex
shader's name ends in "Vs".
Usage: check_shaders.py RENDER_SOURCE_DIR
"""

import glob
import os
import re
import subprocess
import sys
import tempfile

ES_HEADING = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"


# A term of a joined shader: a raw string, a plain string, a named piece, or std::string(piece).
TERM = re.compile(r'\s*(?:R"\((?P<raw>.*?)\)"|"(?P<plain>(?:[^"\\]|\\.)*)"|(?:std::string\()?(?P<name>k\w+)\)?)\s*', re.S)


def joined(expr, pieces):
    """The text of `expr` (terms joined by +), or None when a term is not a known piece."""
    out = []
    at = 0
    while at < len(expr):
        m = TERM.match(expr, at)
        if not m or m.end() == at:
            return None
        if m.group("raw") is not None:
            out.append(m.group("raw"))
        elif m.group("plain") is not None:
            out.append(m.group("plain").encode().decode("unicode_escape"))
        elif m.group("name") in pieces:
            out.append(pieces[m.group("name")])
        else:
            return None
        at = m.end()
        if at < len(expr):
            if expr[at] != "+":
                return None
            at += 1
    return "".join(out)


def main(folder):
    shaders = []
    for path in sorted(glob.glob(os.path.join(folder, "*.cpp"))):
        text = open(path, encoding="utf-8").read()
        pieces = dict(re.findall(r'constexpr const char\* (k\w+) = R"\((.*?)\)";', text, re.S))
        pieces.update(re.findall(r'constexpr const char\* (k\w+) = "((?:[^"\\]|\\.)*)";', text))
        pieces = {k: (v.encode().decode("unicode_escape") if "\\" in v and "\n" not in v else v) for k, v in pieces.items()}
        for name, body in pieces.items():
            if body.startswith("#version 330 core\n") and "main()" in body:  # not the heading alone
                shaders.append((os.path.basename(path), name, body))
        for name, expr in re.findall(r'const std::string (k\w+) =\s*(.*?(?:\)"|"));\n', text, re.S):
            body = joined(expr, pieces)
            if body is not None and body.startswith("#version 330 core\n"):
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
