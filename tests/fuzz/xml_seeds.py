#!/usr/bin/env python3
"""Writes seed corpora for the XML fuzz targets: small documents shaped like the
program's own files, byte-order marks where a reader may or may not skip them,
deep nesting, and the reader quirks that hide a tag (a multi-byte lead byte, a
character reference running to the next ';', entities whose text opens elements).

    tests/fuzz/xml_seeds.py corpus/xml corpus/xml_dom
"""
import os
import sys

BOM = b"\xef\xbb\xbf"
DECL = b'<?xml version="1.0" encoding="UTF-8"?>\n'


def nested(levels, name=b"a"):
    return (b"<" + name + b">") * levels + (b"</" + name + b">") * levels


COMMON = {
    "history": DECL + b'<History>\n <Item>\n  <title>Take 1. Morning</title>\n  <path>/home/u/Music/a.mp3</path>\n'
    b"  <duration>215.3</duration>\n </Item>\n</History>\n",
    "applist": DECL + b"<AppList>\n <Item>\n  <appPath>/usr/share/applications/x.desktop</appPath>\n"
    b"  <appId>7</appId>\n </Item>\n</AppList>\n",
    "markup": DECL + b"<r><!-- c </r> --><![CDATA[</r>]]><?pi x?><!DOCTYPE y><e a='1' b=\"&amp;&#65;&#x42;\"/>t</r>",
    "leading-mark": BOM + DECL + b"<r><a>1</a></r>",
    "mark-before-value": DECL + b"<r v=" + BOM + b'"1"><a/></r>',
    "mark-between-tags": BOM + b"<r>" + BOM + b"<a>" + BOM + b"</a >" + BOM + b"</r>",
    "lead-byte-quote": DECL + b'<r v="\xe0"><![CDATA[" w="2"><a></a></r>',
    "lead-byte-comment": DECL + b"<r>x\xe0<!--<a></a>--></r>",
    "reference-quote": b'<r v="&#x"><![CDATA[x41;" w="2"><a></a></r>',
    "encoding-by-reference": b"<?xml version='1.0' encoding='&#85;TF-8'?><r v=" + BOM + b"'1'/>",
    "deep-300": nested(300),
    "deep-mark-100000": DECL + b"<History v=" + BOM + b'"1">' + nested(100000) + b"</History>",
}

DOM = {
    "language": DECL + b'<Language>\n <item key="en" name="English" file="en.xml"/>\n</Language>\n',
    "gaconfigure": DECL + b"<GAConfigure><tid>UA-1</tid><url>https://example.invalid/c</url></GAConfigure>",
    "plist": DECL + b"<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>org.x</string>"
    b"<key>n</key><array><integer>1</integer><real>2.5</real><true/><date>2020-01-01T00:00:00Z</date>"
    b"<data>AAE=</data></array></dict></plist>",
    "plist-deep": b"<plist>" + b"<array>" * 100 + b"</array>" * 100 + b"</plist>",
    "entity-opens-elements": b'<!DOCTYPE r [<!ENTITY e "' + b"&#60;a>" * 300 + b'">]><r>&e;</r>',
    "nested-entities": b'<!DOCTYPE r [<!ENTITY a "&#60;a>x&#60;/a>"><!ENTITY b "&#60;b>&a;&a;&#60;/b>">]><r>&b;</r>',
}


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name + ".xml"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write(sys.argv[1], COMMON)
    write(sys.argv[2], {**COMMON, **DOM})
