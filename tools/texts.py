#!/usr/bin/env python3
"""The station's texts and their translations.

  tools/texts.py mark FILE...   marks Chinese string literals for translation:
                                QStringLiteral("…") becomes kvTr("…"), and a
                                constant at namespace scope becomes a UiText
  tools/texts.py update         writes res/i18n/kelvora_en.ts from the marked
                                texts, keeping the translations it has
  tools/texts.py check          fails when a text shown to the operator is not
                                marked, or a marked text has no translation or
                                one that drops an argument or a line break

Texts are written in Chinese, the interface's own language, and translated in
one context. A Chinese literal that is data rather than a text shown (a field
name, a value stored in a file) is wrapped in KV_DATA("…").
"""

import html
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TS_FILE = ROOT / "res/i18n/kelvora_en.ts"
CONTEXT = "kelvora"
CJK = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uff00-\uffef\u2018-\u201d]")
HAN = re.compile(r"[\u3400-\u9fff]")


def sources():
    """The program's C++ files that may show texts (not tests or benchmarks)."""
    out = subprocess.check_output(["git", "ls-files", "app"], cwd=ROOT, text=True).split()
    return [
        ROOT / f
        for f in out
        if f.endswith((".cpp", ".h")) and not any(d in f for d in ("/tests/", "/testsupport/", "/tools/"))
    ]


# ---- a lexer just good enough for string literals ----

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<char>'(?:[^'\\\n]|\\.)+')
  | (?P<word>[A-Za-z_]\w*)
  | (?P<space>\s+)
  | (?P<other>.)
    """,
    re.S | re.X,
)


def tokens(text):
    for m in TOKEN.finditer(text):
        yield m.lastgroup if m.lastgroup != "delim" else "raw", m.start(), m.end()


ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def literal_value(lit):
    """The text of one ordinary string literal."""
    body = lit[lit.index('"') + 1 : -1]
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            nxt = body[i + 1]
            if nxt == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2 :])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            if nxt == "u":
                out.append(chr(int(body[i + 2 : i + 6], 16)))
                i += 6
                continue
            out.append(ESCAPES.get(nxt, nxt))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def literal_runs(text):
    """Runs of adjacent string literals: (start, end, [literals], word before)."""
    runs, run, last_word, prev_sig = [], None, None, None
    for kind, s, e in tokens(text):
        if kind in ("space", "comment"):
            continue
        if kind == "string":
            if run is None:
                run = [s, e, [text[s:e]], prev_sig]
            else:
                run[1] = e
                run[2].append(text[s:e])
            continue
        if run is not None:
            runs.append(tuple(run))
            run = None
        prev_sig = (kind, text[s:e], s)
        if kind == "word":
            last_word = text[s:e]
    if run is not None:
        runs.append(tuple(run))
    return runs


def is_chinese(lits):
    return any(HAN.search(literal_value(l)) for l in lits)


def marked_texts(text):
    """The texts marked for translation in a source: kvTr("…") and KV_T("…")."""
    found = []
    for start, end, lits, before in literal_runs(text):
        # Punctuation alone is marked too: its English form differs.
        if not any(CJK.search(literal_value(l)) for l in lits):
            continue
        opener = opener_of(text, start)
        if opener in ("kvTr", "KV_T"):
            found.append("".join(literal_value(l) for l in lits))
    return found


def opener_of(text, start):
    """The macro or function whose first argument the literal at `start` is."""
    m = re.search(r"(\w+)\s*\(\s*$", text[:start])
    return m.group(1) if m else None


# ---- mark ----

NS_CONSTANT = re.compile(
    r"^(?P<lead>[ \t]*(?:inline\s+|static\s+)*)const\s+QString\s+(?P<name>\w+)\s*=\s*kvTr\((?P<body>(?:\s*(?:\"(?:[^\"\\\n]|\\.)*\"))+\s*)\)\s*;",
    re.M,
)


def namespace_scopes(text):
    """Spans of text at namespace scope (outside any function, class or initialiser)."""
    spans, stack, scope_start = [], [], 0
    prev = []
    for kind, s, e in tokens(text):
        tok = text[s:e]
        if kind in ("space", "comment"):
            continue
        if tok == "{":
            head = " ".join(prev[-4:])
            is_ns = re.search(r'\bnamespace\b[\w:\s]*$', head) or re.search(r'extern\s+"C"$', head)
            at_ns = all(stack)
            if at_ns and not is_ns:
                spans.append((scope_start, s))
            stack.append(bool(is_ns))
            prev = []
            continue
        if tok == "}":
            was_ns = stack.pop() if stack else True
            if all(stack) and not was_ns:
                scope_start = e
            elif all(stack):
                scope_start = e
            prev = []
            continue
        prev.append(tok)
    if all(stack):
        spans.append((scope_start, len(text)))
    return spans


def initialiser_spans(text):
    """Spans of brace initialisers at namespace scope: what runs there runs
    before main, before any translation is installed."""
    spans, stack, prev = [], [], []
    for kind, s, e in tokens(text):
        tok = text[s:e]
        if kind in ("space", "comment"):
            continue
        if tok == "{":
            head = " ".join(prev[-6:])
            at_ns = all(k == "ns" for k in stack)
            if re.search(r"\bnamespace\b[\w:\s]*$", head) or re.search(r'extern\s+"C"$', head):
                k = "ns"
            elif not at_ns:
                k = "inner"
            elif prev and (
                prev[-1] in (")", "const", "override", "noexcept", "final")
                or re.search(r"\b(class|struct|enum|union)\b", head)
            ):
                k = "code"
            else:
                k = "init"
                spans.append([s, None])
            stack.append(k)
            prev = []
            continue
        if tok == "}":
            if (stack.pop() if stack else "ns") == "init":
                spans[-1][1] = e
            prev = []
            continue
        if tok == ";":
            prev = []
            continue
        prev.append(tok)
    return [(a, b) for a, b in spans if b is not None]


def translated_too_early():
    """kvTr calls in namespace-scope initialisers."""
    found = []
    for path in sources():
        text = path.read_text(encoding="utf-8")
        spans = initialiser_spans(text)
        for m in re.finditer(r"\bkvTr\(", text):
            if any(a <= m.start() < b for a, b in spans):
                line = text.count("\n", 0, m.start()) + 1
                found.append(f"{path.relative_to(ROOT)}:{line}")
    return found


def mark(path):
    text = path.read_text(encoding="utf-8")
    out, pos = [], 0
    for start, end, lits, before in literal_runs(text):
        if not is_chinese(lits) or any(l[0] != '"' for l in lits):
            continue
        m = re.search(r"QStringLiteral\s*\(\s*$", text[:start])
        if not m or not re.match(r"\s*\)", text[end:]):
            continue
        out.append(text[pos : m.start()])
        out.append("kvTr(")
        out.append(text[m.end() : end])
        pos = end
    out.append(text[pos:])
    text = "".join(out)

    spans = namespace_scopes(text)

    def at_namespace_scope(i):
        return any(a <= i < b for a, b in spans)

    converted = set()

    def constant(m):
        if not at_namespace_scope(m.start()):
            return m.group(0)
        converted.add(m.group("name"))
        lead = m.group("lead").replace("static ", "")
        return f"{lead}const UiText {m.group('name')}{{KV_T({m.group('body').strip()})}};"

    text = NS_CONSTANT.sub(constant, text)
    if ("kvTr(" in text or "UiText" in text) and '#include "base/Texts.h"' not in text:
        if path.name != "Texts.h":
            text = add_include(text, path)
    path.write_text(text, encoding="utf-8")
    return converted


def mark_all(paths):
    converted = set()
    for path in paths:
        converted |= mark(path)
    # Their declarations in headers follow.
    for path in sources():
        text = path.read_text(encoding="utf-8")
        new = re.sub(
            r"\bextern const QString (\w+);",
            lambda m: f"extern const UiText {m.group(1)};" if m.group(1) in converted else m.group(0),
            text,
        )
        if new != text:
            if '#include "base/Texts.h"' not in new:
                new = add_include(new, path)
            path.write_text(new, encoding="utf-8")


def add_include(text, path):
    lines = text.split("\n")
    quoted = [i for i, l in enumerate(lines) if l.startswith('#include "')]
    own = f'#include "{path.parent.name}/{path.stem}.h"'
    if quoted:
        # The file's own header keeps its block of one.
        if lines[quoted[0]] == own and len(quoted) == 1:
            lines[quoted[0] + 1 : quoted[0] + 1] = ["", '#include "base/Texts.h"']
        elif lines[quoted[0]] == own:
            lines.insert(quoted[1], '#include "base/Texts.h"')
        else:
            lines.insert(quoted[0], '#include "base/Texts.h"')
    else:
        first = next(i for i, l in enumerate(lines) if l.startswith("#include") or l.startswith("#pragma"))
        lines.insert(first + 1, '#include "base/Texts.h"')
    return "\n".join(lines)


# ---- the translation file ----


def read_ts():
    if not TS_FILE.exists():
        return {}
    tree = ET.parse(TS_FILE)
    out = {}
    for msg in tree.getroot().iter("message"):
        src = msg.findtext("source") or ""
        tr = msg.find("translation")
        done = tr is not None and tr.get("type") not in ("unfinished", "obsolete", "vanished")
        out[src] = (tr.text or "") if done else None
    return out


def esc(s):
    return html.escape(s, quote=False).replace("\r", "&#xd;").replace("\n", "&#xa;")


def write_ts(texts, known):
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!DOCTYPE TS>",
        '<TS version="2.1" language="en" sourcelanguage="zh_CN">',
        "<context>",
        f"    <name>{CONTEXT}</name>",
    ]
    for src in texts:
        tr = known.get(src)
        lines.append("    <message>")
        lines.append(f"        <source>{esc(src)}</source>")
        if tr is None:
            lines.append('        <translation type="unfinished"></translation>')
        else:
            lines.append(f"        <translation>{esc(tr)}</translation>")
        lines.append("    </message>")
    lines += ["</context>", "</TS>", ""]
    TS_FILE.parent.mkdir(parents=True, exist_ok=True)
    TS_FILE.write_text("\n".join(lines), encoding="utf-8")


def template_texts():
    """The texts the report templates print: translated as they are read."""
    found = []
    for path in sorted((ROOT / "assets").glob("Report*.json")):
        root = json.loads(path.read_text(encoding="utf-8"))
        found += [
            root.get("title", ""),
            root.get("pageHeader", {}).get("text", ""),
            root.get("pageHeader", {}).get("printTime", ""),
            root.get("pageFooter", {}).get("text", ""),
            root.get("reportHeader", {}).get("heading", ""),
        ]
        found += [c.get("title", "") for c in root.get("grid", {}).get("columns", [])]
    return [t for t in found if HAN.search(t)]


def all_marked():
    seen, order = set(), []
    texts = [t for path in sources() for t in marked_texts(path.read_text(encoding="utf-8"))]
    for t in texts + template_texts():
        if t not in seen:
            seen.add(t)
            order.append(t)
    return order


def unmarked():
    """Chinese literals outside kvTr, KV_T and KV_DATA."""
    found = []
    for path in sources():
        text = path.read_text(encoding="utf-8")
        for start, end, lits, before in literal_runs(text):
            if not is_chinese(lits):
                continue
            if opener_of(text, start) in ("kvTr", "KV_T", "KV_DATA"):
                continue
            line = text.count("\n", 0, start) + 1
            found.append(f"{path.relative_to(ROOT)}:{line}: {lits[0][:60]}")
    return found


def same_shape(source, translation):
    """A translation keeps the source's arguments and line breaks: the code
    fills in %N, and a lone carriage return breaks a message box's line."""
    return (
        sorted(re.findall(r"%\d+", source)) == sorted(re.findall(r"%\d+", translation))
        and source.count("\r") == translation.count("\r")
        and source.count("\n") == translation.count("\n")
    )


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    cmd = argv[1]
    if cmd == "mark":
        mark_all([Path(f) for f in argv[2:]] or sources())
        return 0
    if cmd == "update":
        texts = all_marked()
        write_ts(texts, read_ts())
        print(f"{len(texts)} texts, {sum(1 for t in texts if read_ts().get(t) is None)} untranslated")
        return 0
    if cmd == "check":
        problems = [f"not marked for translation: {u}" for u in unmarked()]
        problems += [
            f"translated before any translation is installed (use KV_T and translate where shown): {u}"
            for u in translated_too_early()
        ]
        known = read_ts()
        for t in all_marked():
            if known.get(t) is None:
                problems.append(f"no English translation: {t[:60]!r}")
            elif not same_shape(t, known[t]):
                problems.append(
                    f"translation differs in its %N, carriage returns or line feeds: {t[:60]!r}"
                )
        for p in problems:
            print(p)
        return 1 if problems else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
