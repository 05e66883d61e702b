/*
 * The entry points of the video-filter plug-in engine ("RODuvezi") and of its image
 * filter module ("ImageFilter"), as the program resolves them by name, and the
 * module's filter-group record. C calling convention throughout.
 */
#ifndef VIDEO_FILTER_PLUGINS_H
#define VIDEO_FILTER_PLUGINS_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VF_EXPORT __attribute__((visibility("default")))

/* Installs (or, with a null name, null buffer and size 0, removes) a named filter on a
 * codec-library object; the codec library's PlayerEffect_InstallFilter,
 * ParamEffect_InstallFilterItem and their kin have this type. */
typedef unsigned (*VFFilterInstaller)(void* target, const char* name, void* buffer, int size);

/* One filter of a group: its name, parameter buffer and the layer values it sets. */
typedef struct FilterGroupEntry {
    const char* name; /* null: no filter in this slot */
    void* buffer;
    int32_t size;
    int32_t pad;
    double v03;
    int32_t v04, v05, v06, v07;
    double v08[2];
    int32_t v09[2];
} FilterGroupEntry;

/* A filter that is made of several filters applied one after another; a filter that
 * is one alone has no entries. */
typedef struct FilterGroupParam {
    uint64_t lead;
    int32_t count;
    FilterGroupEntry* entries;
} FilterGroupParam;

/* Engine. */
typedef void (*RODuvezi_InitFunc)(void);
typedef void (*RODuvezi_UnInitFunc)(void);
typedef bool (*RODuvezi_LoadModuleFunc)(const char* utf8Path);
typedef void (*RODuvezi_FreeModuleFunc)(const char* utf8Path);
typedef uint32_t (*RODuvezi_SetWatermarkImageNameParamFunc)(const char* module, VFFilterInstaller installer,
    void* target, const char* effectName, void* buffer, int size);

/* ImageFilter module. A name the module does not know leaves the out arguments alone. */
typedef void (*GetParamBufferFunc)(const char* effectName, int index, void** buffer, int* size);
typedef void (*ReleaseParamBufferFunc)(void* buffer);
typedef void (*GetFilterGroupParamFunc)(const char* effectName, int index, FilterGroupParam** group);
typedef void (*ReleaseFilterGroupParamFunc)(FilterGroupParam* group);

#ifdef __cplusplus
}
#endif

#endif
