#pragma once

#include "app/Prompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A Prompter that answers from a script. Every question must have been scripted in the order it is asked: an
// unexpected question fails the test, and so does an answer left unused at the end. Messages are only recorded.
class ScriptedPrompter : public rv::Prompter {
public:
    enum Kind {
        Confirm,
        AskText,
        AskSecret,
        AskNewPassword,
        ChooseSave,
        ChooseOpen,
        ChooseDate,
        AskMaskedLine,
        ChooseFolder
    };

    struct Question {
        Kind kind;
        std::string caption; // caption, or the start folder of a file dialog
        std::string text;    // question or prompt, or the proposed file name
    };

    ~ScriptedPrompter() override {
        for (const auto &a : m_answers)
            ADD_FAILURE() << "unused scripted answer for question kind " << a.kind;
    }

    ScriptedPrompter &yes(bool answer = true) { return set(Confirm, answer ? "y" : std::optional<std::string>{}); }
    ScriptedPrompter &no() { return yes(false); }
    ScriptedPrompter &text(std::optional<std::string> a) { return set(AskText, std::move(a)); }
    ScriptedPrompter &secret(std::string a) { return set(AskSecret, std::move(a)); }
    // A masked line that starts with a value (the PIN dialog), or nothing for a cancel. The question records the
    // start value as its text.
    ScriptedPrompter &maskedLine(std::optional<std::string> a) { return set(AskMaskedLine, std::move(a)); }
    // A new password; sealed: the state of the strong-encryption box at OK, nothing to leave it as proposed.
    ScriptedPrompter &newPassword(std::string a, std::optional<bool> sealed = std::nullopt) {
        m_sealedAnswers.push_back(sealed);
        return set(AskNewPassword, std::move(a));
    }
    ScriptedPrompter &saveAs(std::optional<std::string> path) { return set(ChooseSave, std::move(path)); }
    ScriptedPrompter &open(std::optional<std::string> path) { return set(ChooseOpen, std::move(path)); }
    // A date as "yyyy-MM-dd", or nothing for a cancelled calendar.
    ScriptedPrompter &date(std::optional<std::string> d) { return set(ChooseDate, std::move(d)); }
    // A folder, or nothing for a cancelled chooser; the question records the start folder as its text.
    ScriptedPrompter &folder(std::optional<std::string> path) { return set(ChooseFolder, std::move(path)); }

    std::vector<std::string> messages; // every message, in order
    std::vector<Question> questions;   // every question, in order

    void tell(const std::string &t) override { messages.push_back(t); }
    bool confirm(const std::string &c, const std::string &v) override { return take(Confirm, c, v).has_value(); }
    std::optional<std::string> askText(const std::string &c, const std::string &p, const std::string &) override {
        return take(AskText, c, p);
    }
    rv::Secret askSecret(const std::string &c, const std::string &p) override {
        return rv::Secret(take(AskSecret, c, p).value_or(""));
    }
    std::optional<rv::Secret> askMaskedLine(const std::string &c, const std::string &,
                                            const rv::Secret &start) override {
        auto a = take(AskMaskedLine, c, start.reveal());
        if (!a) return std::nullopt;
        return rv::Secret(std::move(*a));
    }
    // The question records the proposed format as its text: "sealed" or "zvk".
    rv::NewPassword askNewPassword(bool sealedProposed) override {
        rv::NewPassword out{rv::Secret(take(AskNewPassword, {}, sealedProposed ? "sealed" : "zvk").value_or("")),
                            sealedProposed};
        if (!m_sealedAnswers.empty()) {
            out.sealed = m_sealedAnswers.front().value_or(sealedProposed);
            m_sealedAnswers.pop_front();
        }
        return out;
    }
    std::optional<std::string> chooseSaveFile(const std::string &folder, const std::string &name) override {
        return take(ChooseSave, folder, name);
    }
    std::optional<std::string> chooseOpenFile(const std::string &folder, const std::string &name) override {
        return take(ChooseOpen, folder, name);
    }

    std::optional<QDate> chooseDate(const QDate &start) override {
        const auto d = take(ChooseDate, "", start.toString(Qt::ISODate).toStdString());
        if (!d) return std::nullopt;
        return QDate::fromString(QString::fromStdString(*d), Qt::ISODate);
    }

    std::optional<std::string> chooseFolder(const std::string &c, const std::string &start) override {
        return take(ChooseFolder, c, start);
    }

private:
    struct Answer {
        Kind kind;
        std::optional<std::string> value;
    };

    ScriptedPrompter &set(Kind s, std::optional<std::string> a) {
        m_answers.push_back({s, std::move(a)});
        return *this;
    }

    std::optional<std::string> take(Kind s, const std::string &c, const std::string &t) {
        questions.push_back({s, c, t});
        if (m_answers.empty() || m_answers.front().kind != s) {
            ADD_FAILURE() << "unexpected question kind " << s << ": " << c << " / " << t;
            return std::nullopt;
        }
        auto a = std::move(m_answers.front().value);
        m_answers.pop_front();
        return a;
    }

    std::deque<Answer> m_answers;
    std::deque<std::optional<bool>> m_sealedAnswers;
};
