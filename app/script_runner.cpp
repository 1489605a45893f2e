#include "app/script_runner.h"

#include <string>

#include "app/recorder.h"
#include "platform/core/time.h"

namespace mirlobo {

namespace script {

void Run::Fail(int status, const std::string& message) {
    if (status_ >= 0) return;
    err_ << message << std::endl;
    status_ = status;
}

void Run::Record(const ScriptCommand& c) {
    if (recorder_) recorder_->Ran(c);
}

void Run::BeginCommand() {
    step_ = 0;
    startReal_ = Time::realtimeSinceStartup();
}

float Run::Waited() const {
    return Time::realtimeSinceStartup() - static_cast<float>(startReal_);
}

void Run::TapStep(Vec2 p, int s) {
    lastPointer = p;
    if (s == 0)
        input_.Press(p, 0);
    else
        input_.Release(p, 0);
}

}  // namespace script

ScriptRunner::ScriptRunner(Engine& engine, ScriptInput& input, std::ostream& out, std::ostream& err)
    : run_(engine, input, out, err), out_(out) {}

void ScriptRunner::DropAfterFailure() {
    if (!finished()) return;
    queue_.clear();
    active_.reset();
}

void ScriptRunner::AddLine(const std::string& line, int number) {
    if (finished()) return;
    std::string error;
    auto c = ParseScriptLine(line, number, error);
    if (!error.empty()) {
        run_.Fail(2, "line " + std::to_string(number) + ": " + error);
        DropAfterFailure();
        return;
    }
    if (c) queue_.push_back(std::move(*c));
}

bool ScriptRunner::Start(ScriptCommand& c) {
    run_.BeginCommand();
    return c.type->start ? c.type->start(run_, c) : true;  // without a start it runs over frames
}

bool ScriptRunner::Continue() {
    const ScriptCommand& c = *active_;
    const int s = run_.NextStep();
    return c.type->step && c.type->step(run_, c, s);
}

void ScriptRunner::BeforeFrame() {
    run_.frameSeconds.reset();
    while (!finished()) {
        if (active_) {
            const bool more = Continue();
            DropAfterFailure();
            if (more) return;  // this frame belongs to the active command
            active_.reset();
            out_.flush();
            continue;
        }
        if (queue_.empty()) return;
        ScriptCommand c = std::move(queue_.front());
        queue_.pop_front();
        const bool more = Start(c);
        DropAfterFailure();
        if (more && !finished()) {
            active_ = std::move(c);
        } else {
            out_.flush();
        }
    }
}

}  // namespace mirlobo
