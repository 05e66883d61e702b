// Python scripts for mutagen, an independent reader and writer of the containers' tags.
#pragma once

namespace tagtest {

// Tags written by mutagen for each container: path, {key: value}; "COVER" values
// name the cover file.
inline const char* const kWriteTags = R"(
import sys, json, base64
from mutagen import File
from mutagen.flac import Picture
from mutagen.mp4 import MP4, MP4Cover
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute
p, values = sys.argv[1], json.loads(sys.argv[2])
f = File(p)
if f.tags is None: f.add_tags()
for k, v in values.items():
    if isinstance(v, str) and v.startswith('COVER:'):
        data = open(v[6:], 'rb').read()
        if p.endswith('.m4a'):
            f.tags[k] = [MP4Cover(data, MP4Cover.FORMAT_JPEG)]
        elif p.endswith('.wma'):
            import struct
            mime = 'image/jpeg'.encode('utf-16-le') + b'\0\0'
            f.tags[k] = [ASFByteArrayAttribute(b'\x03' + struct.pack('<I', len(data)) + mime + b'\0\0' + data)]
        else:
            pic = Picture(); pic.type = 4; pic.mime = 'image/jpeg'; pic.desc = 'back'; pic.data = data
            pic.width, pic.height, pic.depth = 40, 30, 24
            if p.endswith('.flac'): f.add_picture(pic)
            else: f.tags[k] = [base64.b64encode(pic.write()).decode()]
    elif p.endswith('.m4a') and k in ('trkn', 'disk'):
        f.tags[k] = [tuple(v)]
    elif p.endswith('.wma') and k == 'WM/Track':
        f.tags[k] = [ASFDWordAttribute(v)]
    else:
        f.tags[k] = [v] if isinstance(v, str) else v
f.save()
)";

// What mutagen reads back: every key with its first value; pictures as md5, type, MIME, size.
inline const char* const kReadTags = R"(
import sys, json, hashlib, base64
from mutagen import File
from mutagen.flac import Picture
f = File(sys.argv[1])
out = {}
def pic(data, info=None):
    return {'md5': hashlib.md5(data).hexdigest(), **(info or {})}
for k, v in (f.tags or {}).items():
    v = v[0] if isinstance(v, list) else v
    if k == 'covr': out[k] = pic(bytes(v), {'format': int(v.imageformat)})
    elif k == 'WM/Picture':
        raw = v.value; import struct
        n = struct.unpack('<I', raw[1:5])[0]
        out[k] = pic(raw[-n:], {'type': raw[0]})
    elif k.lower() == 'metadata_block_picture':
        p = Picture(base64.b64decode(v))
        out['picture'] = pic(p.data, {'type': p.type, 'mime': p.mime, 'width': p.width, 'height': p.height})
    elif k in ('trkn', 'disk'): out[k] = list(v)
    else: out[k] = str(v.value) if hasattr(v, 'value') else str(v)
if hasattr(f, 'pictures') and f.pictures:
    p = f.pictures[0]
    out['picture'] = pic(p.data, {'type': p.type, 'mime': p.mime, 'width': p.width, 'height': p.height, 'count': len(f.pictures)})
print(json.dumps(out))
)";

} // namespace tagtest
