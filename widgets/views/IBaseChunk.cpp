/*
 * Implements the row object's storage. Most attributes live in plain fields, while the check state
 * and the date sit in the inherited key/value bag under fixed keys. Any change of a row's check
 * state between zero and non-zero bumps one process-wide counter, whether it comes through
 * SetCheck or through assignment, and lists read that counter through checkChanges. Each row owns
 * its optional mutex and its lazily built control registry and frees both in the destructor;
 * assignment copies everything else but leaves those two in place.
 */
#include "widgets/views/IBaseChunk.h"

#include "widgets/views/QChunkControl.h"

#include <QMutex>

#include <atomic>

namespace {
// These keys hold the check state and the date inside the inherited bag rather than in fields, so
// copying the bag during assignment carries both values along.
const char kCheckKey[] = "Item_check_key";
const char kDateKey[] = "CHUNK_DATE_KEY";
// The counter uses relaxed ordering because callers only compare two readings to see whether any
// row changed; no other data is published through it.
std::atomic<quint64> g_checkChanges{0};
}

quint64 IBaseChunk::checkChanges() { return g_checkChanges.load(std::memory_order_relaxed); }

IBaseChunk::IBaseChunk(bool withMutex)
{
    // The mutex is created only on request. Lock and UnLock do nothing on rows built without one.
    if (withMutex)
        m_pMutex = new QMutex;
    // Every new row holds a check state of 0; during base construction no override runs.
    SetCheck(0);
}

IBaseChunk::IBaseChunk(const IBaseChunk&)
    : IBaseChunk(false)
{
}

IBaseChunk& IBaseChunk::operator=(const IBaseChunk& other)
{
    if (this == &other)
        return *this;
    // Checked-ness is compared before the bag is overwritten, so the counter moves only when
    // assignment flips a row between zero and non-zero. For example, assigning a row with state 1
    // over one with state 2 leaves the counter alone, while assigning state 0 over state 2 bumps
    // it. The const_cast lets the non-const getter run on `other`.
    if ((getIntValue(kCheckKey) != 0) != (const_cast<IBaseChunk&>(other).getIntValue(kCheckKey) != 0))
        g_checkChanges.fetch_add(1, std::memory_order_relaxed);
    // m_pMutex and m_pChunkControl are not among the copied fields, so each row keeps, and later
    // deletes, only its own.
    QDataStorage::operator=(other);
    m_nID = other.m_nID;
    m_pOwner = other.m_pOwner;
    m_bCheckEnable = other.m_bCheckEnable;
    m_bEnable = other.m_bEnable;
    m_strImage = other.m_strImage;
    m_strThumbnailImage = other.m_strThumbnailImage;
    m_nImageLen = other.m_nImageLen;
    m_strLocation = other.m_strLocation;
    m_strHash = other.m_strHash;
    m_strTitle = other.m_strTitle;
    m_strFilterId = other.m_strFilterId;
    m_strToolTipText = other.m_strToolTipText;
    m_strItemMaskImage = other.m_strItemMaskImage;
    m_nColumnEnable = other.m_nColumnEnable;
    m_pData = other.m_pData;
    m_bIsDeleted = other.m_bIsDeleted;
    m_strItemSearchText = other.m_strItemSearchText;
    m_bControlShow = other.m_bControlShow;
    m_dSortValue = other.m_dSortValue;
    return *this;
}

IBaseChunk::~IBaseChunk()
{
    // Both objects belong to this row. m_pChunkControl stays null until getChunkControl is first
    // called, and deleting null does nothing.
    delete m_pMutex;
    delete m_pChunkControl;
}

void IBaseChunk::SetCheck(int state)
{
    // The old value is read before the write, so setting the same state twice, or moving between
    // two non-zero states such as 1 and 2, leaves the counter unchanged.
    if ((getIntValue(kCheckKey) != 0) != (state != 0))
        g_checkChanges.fetch_add(1, std::memory_order_relaxed);
    setIntValue(kCheckKey, state);
}
int IBaseChunk::GetCheck() { return getIntValue(kCheckKey); }
void IBaseChunk::setCheckEnable(bool enable) { m_bCheckEnable = enable; }
bool IBaseChunk::getCheckEnable() { return m_bCheckEnable; }
void IBaseChunk::SetTitle(std::string title) { m_strTitle = std::move(title); }
std::string IBaseChunk::GetTitle() { return m_strTitle; }
void IBaseChunk::SetID(int id) { m_nID = id; }
int IBaseChunk::GetID() { return m_nID; }
void IBaseChunk::SetOwner(void* owner) { m_pOwner = owner; }
void* IBaseChunk::GetOwner() { return m_pOwner; }
void IBaseChunk::setDate(std::string date) { setStringValue(kDateKey, std::move(date)); }
std::string IBaseChunk::getDate() { return getStringValue(kDateKey); }
void IBaseChunk::setHash(std::string hash) { m_strHash = std::move(hash); }
std::string IBaseChunk::getHash() { return m_strHash; }
void IBaseChunk::setLocation(std::string location) { m_strLocation = std::move(location); }
std::string IBaseChunk::getLocation() { return m_strLocation; }
void IBaseChunk::setEnable(bool enable) { m_bEnable = enable; }
bool IBaseChunk::getEnable() { return m_bEnable; }
void IBaseChunk::SetFilterId(std::string id) { m_strFilterId = std::move(id); }
std::string IBaseChunk::GetFilterId() { return m_strFilterId; }
void IBaseChunk::setItemSearchText(std::string text) { m_strItemSearchText = std::move(text); }
std::string IBaseChunk::getItemSearchText() { return m_strItemSearchText; }
void IBaseChunk::setImage(std::string image) { m_strImage = std::move(image); }
std::string IBaseChunk::GetImage() { return m_strImage; }
void IBaseChunk::setThumbnailImage(std::string image) { m_strThumbnailImage = std::move(image); }
std::string IBaseChunk::getThumbnailImage() { return m_strThumbnailImage; }
void IBaseChunk::SetImageLen(int len) { m_nImageLen = len; }
int IBaseChunk::GetImageLen() { return m_nImageLen; }
void IBaseChunk::setData(void* data) { m_pData = data; }
void* IBaseChunk::getData() { return m_pData; }
void IBaseChunk::setIsDeleted(bool deleted) { m_bIsDeleted = deleted; }
bool IBaseChunk::isDeleted() { return m_bIsDeleted; }
void IBaseChunk::setSortValue(double value) { m_dSortValue = value; }
double IBaseChunk::getSortValue() const { return m_dSortValue; }
void IBaseChunk::setControlShow(bool show) { m_bControlShow = show; }
bool IBaseChunk::getControlShow() { return m_bControlShow; }
void IBaseChunk::setToolTipText(std::string text) { m_strToolTipText = std::move(text); }
std::string IBaseChunk::getToolTipText() { return m_strToolTipText; }
void IBaseChunk::setItemMaskImage(std::string image) { m_strItemMaskImage = std::move(image); }
std::string IBaseChunk::getItemMakeImage() { return m_strItemMaskImage; }

// Only the ID, owner and title are cleared. Every other field, the bag and the check state keep
// their values.
void IBaseChunk::Reset()
{
    m_nID = 0;
    m_pOwner = nullptr;
    m_strTitle.clear();
}

bool IBaseChunk::remove() { return true; }

void IBaseChunk::Lock()
{
    if (m_pMutex)
        m_pMutex->lock();
}

void IBaseChunk::UnLock()
{
    if (m_pMutex)
        m_pMutex->unlock();
}

// Column flags are bits of one 32-bit word, all set by default, and columns outside 0..31 are
// ignored. For example, disabling column 3 turns 0xFFFFFFFF into 0xFFFFFFF7.
void IBaseChunk::setColumnEnable(int column, bool enable)
{
    if (column < 0 || column > 31)
        return;
    const uint32_t bit = 1u << column;
    m_nColumnEnable = enable ? (m_nColumnEnable | bit) : (m_nColumnEnable & ~bit);
}

// Out-of-range reads do not match each other: columns above 31 always report enabled and negative
// ones report disabled. Column 40 returns true even after every bit has been cleared.
bool IBaseChunk::getColumnEnable(int column)
{
    if (column > 31)
        return true;
    if (column < 0)
        return false;
    return (m_nColumnEnable >> column) & 1u;
}

QChunkControl* IBaseChunk::getChunkControl()
{
    // The registry is built on first request, and the same object is returned on every later call.
    // The row keeps ownership of it.
    if (!m_pChunkControl)
        m_pChunkControl = new QChunkControl;
    return m_pChunkControl;
}
