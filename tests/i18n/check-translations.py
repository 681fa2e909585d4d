#!/usr/bin/python3
"""Fails when a text of the sources has no finished translation in a catalogue, when a catalogue
keeps a text the sources no longer have, or when a translation's placeholders (%1, %n, %Ln)
differ from its source text's.

check-translations.py LUPDATE SOURCE_DIR TRANSLATIONS_DIR LANGUAGE...

Each catalogue is copied and brought up to date with lupdate as the build's update_translations
target does; the copy is then read. English (quillet_en.ts) holds only the plural forms.
"""
import collections
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

OPTIONS = ["-locations", "none", "-no-obsolete", "-silent"]
PLACEHOLDER = re.compile(r"%L?(?:n|[1-9][0-9]?)")


def messages(ts):
    root = ET.parse(ts).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message


def key(context, message):
    return (context, message.findtext("source"), message.findtext("comment"))


def placeholders(text):
    return collections.Counter(PLACEHOLDER.findall(text or ""))


def check(lupdate, sources, checked_in, language):
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / checked_in.name
        shutil.copy(checked_in, copy)
        plural_only = ["-pluralonly"] if language == "en" else []
        subprocess.run([lupdate, *OPTIONS, *plural_only, str(sources), "-ts", str(copy)],
                       check=True, stdout=subprocess.DEVNULL)
        current = {key(c, m) for c, m in messages(copy)}
        for c, m in messages(checked_in):
            if key(c, m) not in current:
                problems.append(f"no longer in the sources: {c}: {m.findtext('source')!r}")
        count = 0
        for c, m in messages(copy):
            count += 1
            source = m.findtext("source")
            translation = m.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            forms = ([f.text for f in translation.iter("numerusform")]
                     if m.get("numerus") == "yes" else [translation.text])
            if kind in ("unfinished", "missing", "vanished", "obsolete") or not all(forms):
                problems.append(f"not translated: {c}: {source!r}")
                continue
            expected = placeholders(source)
            for form in forms:
                if placeholders(form) != expected:
                    problems.append(f"placeholders differ: {c}: {source!r} -> {form!r}")
    return count, problems


def main():
    lupdate, sources, folder, *languages = sys.argv[1:]
    failed = False
    for language in languages:
        ts = Path(folder) / f"quillet_{language}.ts"
        count, problems = check(lupdate, Path(sources), ts, language)
        print(f"{language}: {count} texts, {len(problems)} problems")
        for problem in problems:
            print(f"  {language}: {problem}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
