#pragma once
// Connects the project and entry records to the customer: its load with lists takes the
// entries or projects from here, and its deletion deletes them on its own connection.
// The application calls this once at start-up, before a business opens.
void RegisterProjectEntryLinks();
