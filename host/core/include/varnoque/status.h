#pragma once

// clang-format off
/// How an operation that can fail has ended.
enum class [[nodiscard]] Status : bool { Ok = false, Failed = true };
// clang-format on

constexpr bool failed(Status status)
{
    return status == Status::Failed;
}

constexpr Status okIf(bool succeeded)
{
    return succeeded ? Status::Ok : Status::Failed;
}
