// Faults of the file system for one file, made where this process calls the C library: reads
// that fail or end early from a given byte on, as on a failing disk or a file cut short while
// it is read; writes that do not return from a given byte on until the fault is lifted, as on a
// stalled network disk; and a named pipe put in the file's place once it has been opened.
// Whatever in the process opens, reads or writes that file meets them; every other file is left
// alone.
#pragma once

#include <QString>

class FileFaults {
public:
    enum class Fault { ReadsFail, ReadsEnd, WritesBlock, PipeAtSecondOpen };

    // From byte `from` on (reads, writes), or from the file's second open on (the pipe at
    // `pipe`, made with mkfifo, is renamed over the file just before that open). Lifted when
    // the object goes: the writes held go on then.
    FileFaults(const QString& file, Fault fault, qint64 from = 0, const QString& pipe = QString());
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    bool isArmed() const { return m_armed; }
    // Ends the fault before the object goes; the writes held go on.
    void lift();
    // The positioned reads of the file since it was armed, those of them that met the fault,
    // and its opens by name.
    static int reads();
    static int faultedReads();
    static int opens();
    // The positioned writes of the file held so far.
    static int heldWrites();

private:
    bool m_armed = false;
};
