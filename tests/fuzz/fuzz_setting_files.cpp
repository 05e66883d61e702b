// The workbench's setting files on arbitrary text: each of the three files reads it into its
// object (with and without the default sections), writes the result and reads that again.
#include "playback/effects/QVideoMotionSetting.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "workbench/files/QMediaSettingFile.h"
#include "workbench/files/QMotionSettingFile.h"
#include "workbench/files/QTLMediaInfoFile.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

namespace {

class AllLayers : public QBaseMediaSettings
{
public:
    AllLayers() : QBaseMediaSettings(3) {}
    int mediaSupperData() override { return ImageLayer | TextLayer | AudioLayer; }
    bool initSettings(QBaseMediaInfo&) override { return true; }
};

// Reads the input, writes what was read, reads that back.
void cycle(QMacroFileObject& file, QString& input, QString& output)
{
    if (file.readFrom(input) && file.writeTo(output))
        file.readFrom(output);
    file.getFileSDKVersion(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static QTemporaryDir dir;
    QString input = dir.filePath("input.xml"), output = dir.filePath("output.xml");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (bool withDefaults : {true, false}) {
        QBaseMediaInfo value;
        QTLMediaInfoFile file;
        file.setUiObject(&value);
        file.setSaveDefaultValue(withDefaults);
        cycle(file, input, output);
    }
    {
        AllLayers settings;
        QMediaSettingFile file;
        file.setUiObject(&settings);
        cycle(file, input, output);
    }
    {
        QMutex mutex;
        QVideoMotionSetting setting(1, &mutex);
        QMotionSettingFile file;
        file.setUiObject(&setting);
        cycle(file, input, output);
    }
    return 0;
}
