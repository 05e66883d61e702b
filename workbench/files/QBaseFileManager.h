#pragma once

// The interface of a manager of setting files. Nothing manages them yet, so it promises
// nothing beyond being destroyed through a base pointer.
class QBaseFileManager
{
public:
    virtual ~QBaseFileManager() = default;
};
