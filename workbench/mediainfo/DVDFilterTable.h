/*
 * A value type for the disc title filter, compared field by field. QBaseReadInfoControl stores the
 * same four values as separate fields.
 */
#pragma once

// Which titles of a disc a read keeps.
struct DVDFilterTable
{
    bool mainTitleOnly = false;
    bool needVideoAndAudio = false;
    bool filterShortTitle = false;
    // Seconds; the reader multiplies this by 1000000 before comparing it with a title's duration,
    // so 3 becomes 3000000.
    qint32 minTitleSeconds = 3;

    bool operator==(const DVDFilterTable &other) const
    {
        return mainTitleOnly == other.mainTitleOnly && needVideoAndAudio == other.needVideoAndAudio
            && filterShortTitle == other.filterShortTitle && minTitleSeconds == other.minTitleSeconds;
    }
    bool operator!=(const DVDFilterTable &other) const { return !(*this == other); }
};
