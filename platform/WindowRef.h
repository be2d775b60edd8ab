#pragma once

#include <QPointer>

#include <utility>

// A window that closes before it is deleted and from then on no longer counts
// as the one its reference names (a sender window still reporting its last job).
template <class T>
concept RetiringWindow = requires(const T &window)
{
    window.isRetired();
};

// The one way to reach a window or a data module of which the run has one at a
// time, declared once beside its class: `inline TWindowRef<TfrmCustomer> frmCustomer;`.
// It forgets the object when the object is deleted, so no destructor clears it;
// the forgetting comes from QObject's destructor, after the object's own
// destructor and its children's have run.
template <class T> class TWindowRef
{
public:
    TWindowRef() = default;
    TWindowRef(const TWindowRef &) = delete;
    TWindowRef &operator=(const TWindowRef &) = delete;

    TWindowRef &operator=(T *object)
    {
        m_object = object;
        return *this;
    }

    T *get() const
    {
        T *object = m_object.data();
        if constexpr (RetiringWindow<T>) {
            if (object && object->isRetired())
                return nullptr;
        }
        return object;
    }

    // The object, made with these constructor arguments when there is none.
    template <class... Arguments> T *getOrCreate(Arguments &&...arguments)
    {
        if (!get())
            m_object = new T(std::forward<Arguments>(arguments)...);
        return m_object.data();
    }

    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<T> m_object;
};
