#include "effects/motion/CWatermarkMotioner.h"

#include "effects/motion/WMMotionProgress.h"

#include <cmath>
#include <cstring>
#include <utility>

CWatermarkMotioner::CWatermarkMotioner(const char* name)
    : m_name(name)
    , m_jitterEngine(std::random_device{}())
{
    Init();
}

CWatermarkMotioner::~CWatermarkMotioner() = default;

void CWatermarkMotioner::Init()
{
    m_info = nullptr;
    for (WMMotionerInfo* row = g_WMMotionerInfo; row->type != 0; ++row) {
        // Bound by the identity of the row's own string: "Fade" names two rows, and each
        // motioner must keep the one it was made for.
        if (row->name == m_name) {
            m_info = row;
            break;
        }
    }
    if (!m_info)
        return;
    for (int i = 0; i < m_info->paramCount && i < WMMotionerInfo::kMaxParams; ++i)
        m_paramValues[i] = m_info->params[i].defaultValue;
}

bool CWatermarkMotioner::ChangeWatermarkParam(WM_MN::WMMotionerParam& param)
{
    m_param = param;
    // An unbound motioner has no computation and leaves the block as it came.
    if (m_info && m_info->function)
        (this->*(m_info->function))();
    param = m_param;
    return true;
}

bool CWatermarkMotioner::IsUseMask()
{
    return m_info && m_info->useMask == 1;
}

void CWatermarkMotioner::SetMotionVariable(WM_MN::WMMotionVariable variable)
{
    m_variable = variable;
}

WM_MN::WMMotionVariable CWatermarkMotioner::GetMotionVariable()
{
    return m_variable;
}

int CWatermarkMotioner::GetParamIndex(const char* name)
{
    const int count = m_info ? m_info->paramCount : 0;
    if (!name)
        return count;
    for (int i = 0; i < count; ++i) {
        const char* slotName = m_info->params[i].name;
        if (slotName && std::strcmp(slotName, name) == 0)
            return i;
    }
    return count;
}

bool CWatermarkMotioner::SetParam(const char* name, double value)
{
    if (!name || !m_info || m_info->paramCount <= 0)
        return false;
    const int index = GetParamIndex(name);
    if (index >= m_info->paramCount || index >= WMMotionerInfo::kMaxParams)
        return false;
    m_paramValues[index] = value;
    return true;
}

double CWatermarkMotioner::GetParam(const char* name)
{
    return GetParamValue(name);
}

double CWatermarkMotioner::GetParamValue(const char* name)
{
    if (!name || !m_info || m_info->paramCount <= 0)
        return 0.0;
    const int index = GetParamIndex(name);
    if (index >= m_info->paramCount || index >= WMMotionerInfo::kMaxParams)
        return 0.0;
    return m_paramValues[index];
}

std::uint64_t CWatermarkMotioner::FixDuration(std::uint64_t duration)
{
    if (!(std::fabs(frameRate) >= 0.0001f))
        return 0;
    const std::uint64_t frame = WMMotionProgress::FrameLength(frameRate);
    // A duration of one frame or less has nothing left, rather than wrapping to ages.
    return duration > frame ? duration - frame : 0;
}

double CWatermarkMotioner::CommonWindowProgress() const
{
    return WMMotionProgress::Linear(m_param.motionTime, WMMotionProgress::CommonWindow(m_variable, frameRate));
}

double CWatermarkMotioner::FullWindowProgress() const
{
    return WMMotionProgress::Linear(m_param.motionTime, WMMotionProgress::FullWindow(m_variable));
}

double CWatermarkMotioner::ContinuousProgress() const
{
    return WMMotionProgress::Linear(m_param.motionTime,
                                    WMMotionProgress::ContinuousWindow(m_variable.duration, m_param.frameDuration));
}

double CWatermarkMotioner::TextProgress() const
{
    return WMMotionProgress::Linear(m_param.motionTime, WMMotionProgress::TextWindow(m_variable.duration));
}

double CWatermarkMotioner::Eased(double p) const
{
    return WMMotionProgress::Ease(p, m_variable.acceleration);
}

void CWatermarkMotioner::SetJitterSource(JitterSource source)
{
    m_jitterSource = std::move(source);
}

int CWatermarkMotioner::DrawJitter()
{
    // Each motioner draws from its own generator: rendering threads never share one, and no
    // other user of the C library's generator sees its sequence move.
    if (m_jitterSource)
        return m_jitterSource();
    return std::uniform_int_distribution<int>(0, 20)(m_jitterEngine);
}
