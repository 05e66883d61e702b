// Subtitle text preparation.
// Inert until the family is computed: every routine gives its neutral answer.
#include "effects/motion/CWatermarkMotioner.h"

int CWatermarkMotioner::AssAlignment(int /*code*/)
{
    return 0;
}

char* CWatermarkMotioner::ChangeStringToSpecialUtf8(const char* /*text*/)
{
    return nullptr;
}

int CWatermarkMotioner::UTF8strlen(const char* /*text*/)
{
    return 0;
}

int CWatermarkMotioner::ByteNumPerChar(const char* /*p*/)
{
    return 0;
}

char* CWatermarkMotioner::FormatAssString(const char* /*text*/, int& count)
{
    count = 0;
    return nullptr;
}

bool CWatermarkMotioner::IsSpecialControlChar(const char* /*text*/, int /*len*/, int /*pos*/)
{
    return false;
}
