-- Reference data side database; its tables come with the lookups that read it.
PRAGMA user_version = 1413827661;
PRAGMA journal_mode = WAL;
