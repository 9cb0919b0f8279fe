#pragma once

/// How an operation that can fail has ended.
enum class [[nodiscard]] Status : bool{Ok = false, Failed = true};

constexpr bool failed(Status status)
{
    return status == Status::Failed;
}

constexpr Status okIf(bool succeeded)
{
    return succeeded ? Status::Ok : Status::Failed;
}
