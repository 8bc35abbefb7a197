// Placeholder for source folders that have no code yet.
