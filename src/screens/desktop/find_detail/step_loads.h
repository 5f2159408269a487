#pragma once
// The detail's loads of the shown find (its photos, its category's name, its area), each tied to
// the step it was started for. A step (another find, a reload after an edit) begins a new serial:
// a load started for an older serial does nothing, and a result read for an older one is dropped,
// so nothing of a find the user has stepped away from reaches the screen. The reads are plain
// calls on the UI thread, made after the frame that shows the step.
#include <QtGlobal>
#include <exception>
#include <utility>

class StepLoads {
public:
    // A new serial for the find about to be shown; every older load is over.
    quint64 begin(qint64 findId) {
        findId_ = findId;
        return ++serial_;
    }
    quint64 current() const { return serial_; }

    // Reads (which may throw) and hands the result to apply, both only while serial is current.
    // A failure is logged under what and leaves the screen as it was. True when the load has
    // ended for the current step (applied or failed): the caller then settles it.
    template <typename Read, typename Apply>
    bool run(quint64 serial, const char *what, Read &&read, Apply &&apply) const {
        if (serial != serial_)
            return false;
        try {
            auto result = read();
            if (serial != serial_)
                return false;
            apply(std::move(result));
        } catch (const std::exception &e) {
            warn_(what, e);
        }
        return true;
    }

private:
    void warn_(const char *what, const std::exception &e) const;

    quint64 serial_ = 0;
    qint64 findId_ = 0;
};
