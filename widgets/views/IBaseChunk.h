#pragma once

#include "widgets/views/QDataStorage.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

class QMutex;
class QChunkControl;

// The row object of every list, table and tree. Models and views only point at rows; the
// list that builds a row owns it.
class IBaseChunk : public QDataStorage
{
public:
    explicit IBaseChunk(bool withMutex = false);
    // Builds a fresh base without a mutex: a copy takes none of the base's properties.
    IBaseChunk(const IBaseChunk& other);
    // Copies every base field and the bag; the row keeps its own mutex and control registry.
    IBaseChunk& operator=(const IBaseChunk& other);
    virtual ~IBaseChunk();

    virtual void SetCheck(int state);
    virtual int GetCheck();
    // Counts the times any row became checked or unchecked: a list that keeps its checked rows
    // knows from it whether a row changed behind its back.
    static quint64 checkChanges();
    virtual void setCheckEnable(bool enable);
    virtual bool getCheckEnable();
    virtual void SetTitle(std::string title);
    virtual std::string GetTitle();
    virtual void SetID(int id);
    virtual int GetID();
    virtual void SetOwner(void* owner);
    virtual void* GetOwner();
    virtual void setDate(std::string date);
    virtual std::string getDate();
    virtual void setHash(std::string hash);
    virtual std::string getHash();
    virtual void setLocation(std::string location);
    virtual std::string getLocation();
    virtual void setEnable(bool enable);
    virtual bool getEnable();
    virtual void SetFilterId(std::string id);
    virtual std::string GetFilterId();
    virtual void setItemSearchText(std::string text);
    virtual std::string getItemSearchText();
    virtual void setImage(std::string image);
    virtual std::string GetImage();
    virtual void setThumbnailImage(std::string image);
    virtual std::string getThumbnailImage();
    virtual void SetImageLen(int len);
    virtual int GetImageLen();
    virtual void setData(void* data);
    virtual void* getData();
    virtual void setIsDeleted(bool deleted);
    virtual bool isDeleted();
    virtual void setSortValue(double value);
    virtual double getSortValue() const;
    virtual void setControlShow(bool show);
    virtual bool getControlShow();
    virtual void setToolTipText(std::string text);
    virtual std::string getToolTipText();
    virtual void setItemMaskImage(std::string image);
    virtual std::string getItemMakeImage();
    virtual void Reset();
    virtual bool remove();

    void Lock();
    void UnLock();
    void setColumnEnable(int column, bool enable);
    bool getColumnEnable(int column);
    QChunkControl* getChunkControl();

private:
    int m_nID = 0;
    void* m_pOwner = nullptr;
    bool m_bCheckEnable = true;
    bool m_bEnable = true;
    std::string m_strImage;
    std::string m_strThumbnailImage;
    int m_nImageLen = 0;
    std::string m_strLocation;
    std::string m_strHash;
    std::string m_strTitle;
    std::string m_strFilterId;
    std::string m_strToolTipText;
    std::string m_strItemMaskImage;
    uint32_t m_nColumnEnable = 0xFFFFFFFFu;
    QMutex* m_pMutex = nullptr;
    void* m_pData = nullptr;
    bool m_bIsDeleted = false;
    std::string m_strItemSearchText;
    bool m_bControlShow = true;
    QChunkControl* m_pChunkControl = nullptr;
    double m_dSortValue = 0.0;
};
