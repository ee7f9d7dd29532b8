#pragma once

#include <QtGlobal>

#include <utility>

namespace kelvora {

// While it lives, `slot` points at the replacement; what it pointed at
// before comes back at its end. Guards end in the reverse order of their
// start. The seams' guards (clock, random source, sound player) are these.
template <typename T> class ScopedReplacement
{
public:
    ScopedReplacement(T*& slot, T& replacement)
        : m_slot(slot), m_previous(std::exchange(slot, &replacement)), m_own(&replacement)
    {
    }
    ~ScopedReplacement()
    {
        Q_ASSERT(m_slot == m_own);
        m_slot = m_previous;
    }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    T*& m_slot;
    T* m_previous;
    T* m_own;
};

} // namespace kelvora
