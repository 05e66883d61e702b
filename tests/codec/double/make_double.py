#!/usr/bin/env python3
"""Writes the recording double of every call declared in Codrava.h.

Usage: make_double.py <Codrava.h> <output.cpp>
"""
import re
import sys

header, output = sys.argv[1], sys.argv[2]
text = open(header, encoding="utf-8").read()
text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)

proto = re.compile(r"^\s*([A-Za-z_][\w\s\*]*?[\s\*])([A-Z][A-Za-z]+_[A-Za-z0-9]+)\s*\(([^)]*)\)\s*;", re.M)

HANDLE_TYPES = {"CodecStream", "CodecInfo", "CodecPacket", "CodecPicture", "CodecPlayer", "CodecTrack",
                "CodecFrame", "CodecSampleBlock", "CodecOutputParams", "CodecConverter", "CodecMerger",
                "CodecRecognizer", "CodecTagValue", "CodecDeviceList", "CodecWatermarkObject",
                "CodecAudioBgObject", "CodecGeometry", "CodecColor"}

# Calls that fill out-arguments or compute their answer: written by hand in CodravaDouble.cpp.
HANDWRITTEN = {"PlayerText_GetRect", "PlayerWatermark_GetDefaultSize", "Geometry_Create",
               "Geometry_GetValue01", "Geometry_Map01", "Geometry_Map02", "Geometry_Map03",
               "PlayerMain_SetEqualizer", "PlayerAudioBg_SetEqualizer", "PlayerAudioBg_SetVolumePoints",
               "PlayerWatermark_SetSpeedCurve", "PlayerAudioBg_SetSpeedCurve"}


def norm(t):
    return re.sub(r"\s+", " ", t.replace("*", " * ")).strip().replace(" *", "*")


def arg_text(t, name):
    t = norm(t)
    if t in ("const char*",):
        return f"quoted({name})"
    if t.endswith("*") or t in HANDLE_TYPES or t in ("CodecFilterInstaller", "CodecFrameCallback",
                                                      "CodecTrackSeekCallback", "CodecLayerFrameCallback"):
        return f"pointer((const void*){name})"
    if t == "double":
        return f"number({name})"
    return f"std::to_string({name})"


def kind_of(name):
    prefix = name.split("_")[0]
    for k in ("Param", "Info", "Stream", "Converter", "Merger", "Track", "MediaFrame", "Recognizer",
              "DeviceList", "TagValue", "Packet", "Picture", "SampleBlock"):
        if prefix.startswith(k):
            return k
    return prefix


out = ['// Generated from Codrava.h by make_double.py: a recording double of every call.',
       '#include "platform/codec/Codrava.h"',
       '#include "CodravaDoubleState.h"',
       '',
       'using namespace codrava_double::detail;',
       '']
count = 0
for m in proto.finditer(text):
    ret, name, args = norm(m.group(1)), m.group(2), m.group(3).strip()
    if name in HANDWRITTEN:
        count += 1
        continue
    params = []
    if args and args != "void":
        for a in args.split(","):
            a = a.strip()
            am = re.match(r"(.*?)([A-Za-z_]\w*)$", a)
            params.append((am.group(1).strip(), am.group(2)))
    sig = ", ".join(f"{t} {n}" for t, n in params) or "void"
    recorded = ", ".join(arg_text(t, n) for t, n in params)
    out.append(f"{ret} {name}({sig})")
    out.append("{")
    out.append(f'    Answer answer_ = record("{name}", {{{recorded}}});')
    if ret == "void":
        out.append("    (void)answer_;")
    elif ret == "const char*":
        out.append("    return answer_.text;")
    elif ret == "const void*":
        out.append("    return answer_.text ? static_cast<const void*>(answer_.text) : reinterpret_cast<const void*>(answer_.value);")
    elif ret.endswith("*") or ret in HANDLE_TYPES:
        # A layer got from a player is a new handle too, so that code that needs one goes on.
        made = ("Create" in name or name in ("Stream_OpenFile",) or name.endswith("Retain")
                or name.endswith("_Get"))
        if name.endswith("Retain"):
            out.append(f"    return answer_.scripted ? reinterpret_cast<{ret}>(answer_.value) : {params[0][1]};")
        elif made:
            out.append(f'    return reinterpret_cast<{ret}>(answer_.scripted ? answer_.value : makeHandle("{kind_of(name)}"));')
        else:
            out.append(f"    return reinterpret_cast<{ret}>(answer_.value);")
    elif ret == "double":
        out.append("    return double(answer_.value);")
    else:
        out.append(f"    return static_cast<{ret}>(answer_.value);")
    out.append("}")
    out.append("")
    count += 1

if count < 100:
    sys.exit(f"only {count} calls found in {header}")
open(output, "w", encoding="utf-8").write("\n".join(out))
