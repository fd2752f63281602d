#pragma once
// Where a line may break. Deliberately simple: at spaces, and between clusters of scripts
// written without spaces (CJK, kana, Hangul, Thai), keeping closing punctuation off a
// line's start and opening punctuation off its end.
namespace engine::LineBreak {

bool IsSpace(char32_t cp);
bool BreaksBetweenClusters(char32_t cp);
// True when a line may end after `before` and the next start with `after`.
bool Allowed(char32_t before, char32_t after);

}  // namespace engine::LineBreak
