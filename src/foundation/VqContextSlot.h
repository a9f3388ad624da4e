#pragma once

/// The one Context through which a lower layer asks the layers above it what it
/// needs: the one set by the application (or a test fixture), else a Context of
/// its own defaults, which answer as with nothing above. Context derives from
/// VqContextSlot<Context>; a context unsets itself when destroyed.
template <typename Context>
class VqContextSlot
{
public:
    /// The context set, else one of Context's defaults.
    static Context &current()
    {
        static Context withNothingAbove;
        return s_context ? *s_context : withNothingAbove;
    }
    /// Sets the context, which the caller keeps; null: none.
    static void set(Context *context) { s_context = context; }
    /// Clears the context if it is still context.
    static void unset(const Context *context)
    {
        if (s_context == context)
            s_context = nullptr;
    }
    /// Whether a context is set.
    static bool isSet() { return s_context != nullptr; }

    VqContextSlot(const VqContextSlot &) = delete;
    VqContextSlot &operator=(const VqContextSlot &) = delete;

protected:
    VqContextSlot() = default;
    ~VqContextSlot() { unset(static_cast<const Context *>(this)); }

private:
    static inline Context *s_context = nullptr;
};
