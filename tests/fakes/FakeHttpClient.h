#pragma once

#include "platform/HttpClient.h"

#include <deque>
#include <vector>

namespace rv::test {

// Answers requests from a queue and keeps every request it was given. With the queue empty it fails with
// NoConnection.
class FakeHttpClient : public HttpClient {
public:
    std::deque<Result<HttpResponse>> answers;
    std::vector<HttpRequest> requests;

    Result<HttpResponse> get(const HttpRequest &request) override {
        requests.push_back(request);
        if (answers.empty()) return fail(ErrorCode::NoConnection, "no answer queued");
        Result<HttpResponse> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

} // namespace rv::test
