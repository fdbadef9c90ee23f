#pragma once

// What an editor was opened for: a new record, or the selected one.
enum class EditMode { Add, Edit };
