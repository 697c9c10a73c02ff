#pragma once

// Processes pending window messages, sleeps `milliseconds`, processes them again.
void PauseWithMessages(int milliseconds);
