#pragma once

// How every caller talks to the codec library (platform/codec/Codrava.h).
//
// - Results: a create call answers a handle or 0; an open answers nonzero on success; a
//   start call or a state query answers exactly 1 for yes. Test "yes" with codecYes(), never
//   as a plain truth value: 2 or -1 is not yes. A failure carries no text.
// - References: players and media objects are held with Object_Retain / Object_Release,
//   streams with Stream_Retain / Stream_Release, program-fed tracks with Track_Retain /
//   Track_Release; each retain has its release, and a created handle counts as retained.
//   Every other kind has its one release call. A player is stopped and closed before its
//   last release. QCodecRef holds one reference for as long as it lives.
// - Select, then set: layer setters act on the layer chosen last with PlayerWatermark_Select
//   or PlayerAudioBg_Select; every run of setters begins with its select. The settings
//   objects receive a layer their caller has already selected and only set.
// - Brackets: changes of a composition's layers sit between Player_BeginUpdate and
//   Player_EndUpdate; the caller counts the nesting and calls the library at the outermost
//   begin and its matching end only.
// - Frames: Track_PushFrame copies the frame; the caller may change it, push it again and
//   release it afterwards. A frame without data ends the stream.
// - Callbacks come on the library's own threads; they reach a block's data only through its
//   motion manager, under that manager's lock.

#include "platform/codec/Codrava.h"

inline bool codecYes(int answer)
{
    return answer == 1;
}
