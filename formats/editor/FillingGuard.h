#pragma once

// Counts the pane's own filling of its boxes, so that their change signals are told
// apart from the user's.
class FillingGuard
{
public:
    explicit FillingGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~FillingGuard() { --m_depth; }
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    int& m_depth;
};
