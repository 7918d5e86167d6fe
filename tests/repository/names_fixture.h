// A header that breaks each rule scripts/check_names.py checks once, beside declarations that keep
// them: the check must name every fault here and nothing else (see check_names.cmake).
#pragma once

/// Scoped, and without its `: int`.
enum class ScopedKind { SK_A };  ///< fine but for the enumeration

/// One enumerator of another prefix, one without its comment.
enum WrongPrefix : int {
    WP_A = 0,  ///< fine
    XX_B = 1,  ///< not WP_
    WP_C = 2,
};

/// Its initials are those of WrongPrefix.
enum WidgetPart : int {
    WP_D = 0,  ///< fine but for the prefix taken
};

/// Keeps every rule; its old name is deprecated and not checked.
enum GoodKind : int {
    GK_FIRST = 0,  ///< fine
    /// fine, commented on the line before
    GK_SECOND = 1,
    GK_OLD [[deprecated("use GK_FIRST")]] = GK_FIRST,
};

/// A reader beside its setter, and readers that keep the rule.
class Gauge {
public:
    void setSpeed(float speed);
    float speed() const;
    void setLevel(float level);
    float getLevel() const;
    void setOn(bool on);
    bool isOn() const;
    [[deprecated("use getLevel")]] float level() const;
    float total() const;  // no setter: a reader of another kind, which the check leaves alone
};
