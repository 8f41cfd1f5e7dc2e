#!/usr/bin/env python3
"""Doxygen's input filter for the library's headers: their plain // comments become the
reference's text, as the headers' authors wrote them.

- the comment block after #pragma once describes the file, and the class it opens with
  ("GRAFIX: the graphics facade. ...") when the file declares that class;
- a comment block right above a declaration (at namespace or class level) documents it;
- a comment after a member or enumerator on its own line documents that member;
- comments inside function bodies, section rulers and comments followed by a blank line
  stay plain comments.
"""
import re
import sys

TYPE_SCOPE = re.compile(r'\b(class|struct|union|enum|namespace)\b|^\s*extern\s+"C"')
TRAILING = re.compile(r'^(\s*[^/\s].*?[;,])(\s*)// (.*)$')
RULER = re.compile(r'^\s*// -{3,}')


def escape(text):
    # Doxygen reads these as commands or HTML in documentation; in the headers they are text.
    text = re.sub(r'([\\@<>&#%$])', r'\\\1', text)
    return text


def filter_lines(lines):
    source = ''.join(lines)
    out = []
    scopes = []          # for each open brace: True when it opens a type or namespace
    pending = []         # a comment block waiting for what follows it
    pending_scope_ok = False
    file_doc_done = False
    seen_pragma = False
    opener = ''          # text since the last ; { or } : the head of the next brace

    def flush(as_doc, file_doc=False):
        nonlocal pending
        if not pending:
            return
        indent_re = re.compile(r'^(\s*)// ?(.*)$')
        texts = [indent_re.match(raw).group(2) for raw, _ in pending]
        if not as_doc:
            out.extend(raw for raw, _ in pending)
        elif file_doc:
            out.append('/// \\file')
            out.extend('/// ' + escape(t) for t in texts)
            named = re.match(r'^([A-Z][A-Z0-9_]+): ', texts[0])
            if named and re.search(r'\bclass\s+' + named.group(1) + r'\b', source):
                out.append('')
                out.append('/// \\class ' + named.group(1))
                out.extend('/// ' + escape(t) for t in texts)
        else:
            indent = indent_re.match(pending[0][0]).group(1)
            out.extend(indent + '/// ' + escape(t) for t in texts)
        pending = []

    for raw in lines:
        line = raw.rstrip('\n')
        stripped = line.strip()
        in_type_scope = all(scopes)
        if stripped.startswith('//') and not stripped.startswith('///'):
            if not pending:
                pending_scope_ok = in_type_scope
            pending.append((line, in_type_scope))
            continue
        if pending:
            if seen_pragma and not file_doc_done and not scopes:
                flush(True, file_doc=True)
                file_doc_done = True
            elif stripped and pending_scope_ok and not stripped.startswith('#') \
                    and not stripped.startswith('}') and not any(RULER.match(p) for p, _ in pending):
                flush(True)
            else:
                flush(False)
        if stripped.startswith('#pragma once'):
            seen_pragma = True
        # a member's own comment on its line
        m = TRAILING.match(line)
        if m and in_type_scope and '(' not in m.group(3)[:0]:
            line = m.group(1) + m.group(2) + '///< ' + escape(m.group(3))
        out.append(line)
        # follow the braces to know whether the next comment is inside a function body
        code = re.sub(r'//.*$', '', line)
        code = re.sub(r'"(?:\\.|[^"\\])*"', '""', code)
        code = re.sub(r"'(?:\\.|[^'\\])*'", "''", code)
        for ch in code:
            if ch == '{':
                scopes.append(bool(TYPE_SCOPE.search(opener)))
                opener = ''
            elif ch == '}':
                if scopes:
                    scopes.pop()
                opener = ''
            elif ch == ';':
                opener = ''
            else:
                opener += ch
        if stripped and not stripped.startswith('#'):
            opener += ' '
        if not stripped:
            file_doc_done = file_doc_done or seen_pragma and bool(out)
    flush(False)
    return out


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        lines = f.readlines()
    sys.stdout.write('\n'.join(filter_lines(lines)) + '\n')


if __name__ == '__main__':
    main()
